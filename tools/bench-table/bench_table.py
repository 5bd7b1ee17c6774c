#!/usr/bin/env python3
"""Merges benchmark results into one markdown table on stdout.

Inputs (any that exist): Google Benchmark JSON of core_bench (native), the
rows of the WebAssembly runner and of the page benchmarks, each a list of
{case, size, median_ms, p10_ms, p90_ms, peak_mb?}.

  bench_table.py --native a.json [b.json ...] --wasm w.json --page p.json ... [--write bench/results.md]
"""
import argparse
import json
import os
import platform
import re
import statistics
import sys

UNIT_TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


def quantile(values, q):
    ordered = sorted(values)
    index = min(len(ordered) - 1, max(0, round(q * (len(ordered) - 1))))
    return ordered[index]


def split_name(name):
    """'vault/open vault/1000' -> ('open vault', 1000); 'BM_X/20000' -> ('BM_X', 20000)."""
    name = re.sub(r"/(repeats|iterations|real_time|min_time):[^/]*", "", name)
    if name.startswith("vault/"):
        name = name[len("vault/"):]
    match = re.match(r"^(.*?)/(\d+)$", name)
    if match:
        return match.group(1), int(match.group(2))
    return name, None


def native_rows(paths):
    """Per benchmark: median and spread of its repetitions, peak RSS."""
    runs = {}
    for path in paths:
        with open(path, encoding="utf-8") as file:
            data = json.load(file)
        for bench in data.get("benchmarks", []):
            if bench.get("run_type") == "aggregate" or bench.get("error_occurred"):
                continue
            key = split_name(bench.get("run_name", bench["name"]))
            # CPU time: the core is single-threaded, and on a shared machine
            # wall time also counts waiting for a core.
            ms = bench["cpu_time"] * UNIT_TO_MS[bench.get("time_unit", "ns")]
            entry = runs.setdefault(key, {"times": [], "peak": None})
            entry["times"].append(ms)
            if "peak_mb" in bench:
                entry["peak"] = max(entry["peak"] or 0.0, bench["peak_mb"])
    rows = {}
    for (case, size), entry in runs.items():
        times = entry["times"]
        rows[(case, size)] = {
            "median_ms": statistics.median(times),
            "p10_ms": quantile(times, 0.1),
            "p90_ms": quantile(times, 0.9),
            "peak_mb": entry["peak"],
        }
    return rows


def plain_rows(paths):
    rows = {}
    for path in paths:
        with open(path, encoding="utf-8") as file:
            for row in json.load(file):
                rows[(row["case"], row.get("size"))] = row
    return rows


ENGINES = ("chromium", "webkitgtk")


def page_rows(paths):
    """Page rows per engine; a row without one comes from Chromium."""
    rows = {engine: {} for engine in ENGINES}
    for path in paths:
        with open(path, encoding="utf-8") as file:
            for row in json.load(file):
                rows[row.get("engine", "chromium")][(row["case"], row.get("size"))] = row
    return rows


def cell(row):
    if row is None:
        return ""
    if row.get("failed"):
        return "did not finish"
    median, low, high = row["median_ms"], row["p10_ms"], row["p90_ms"]
    digits = 3 if median < 1 else (2 if median < 10 else 1)
    return f"{median:.{digits}f} ({low:.{digits}f}–{high:.{digits}f})"


def peak(row):
    if row is None or row.get("peak_mb") is None:
        return ""
    return f"{row['peak_mb']:.0f}"


def machine():
    model = platform.processor() or "unknown CPU"
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as file:
            for line in file:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{os.cpu_count()} × {model}"


def table(native, wasm, page):
    chromium, webkit = page["chromium"], page["webkitgtk"]
    keys = set(native) | set(wasm) | set(chromium) | set(webkit)
    paged = {c for c, _ in wasm} | {c for c, _ in chromium} | {c for c, _ in webkit}
    order = sorted(keys, key=lambda k: (k[0] not in paged, k[0], k[1] if k[1] is not None else -1))
    lines = [
        f"Machine: {machine()}. Times in ms: median (p10–p90) of the repetitions; native is CPU "
        "time, wasm and page are wall time. Peak memory in MB (native: process max RSS; wasm: "
        "linear memory; page: JS heap, or the content process's peak RSS for the cases measured "
        "in both engines).",
        "",
        "| case | todos | native | wasm | page Chromium | page WebKitGTK | peak MB native / wasm / Chromium / WebKitGTK |",
        "|---|---:|---|---|---|---|---|",
    ]
    for key in order:
        case, size = key
        n, w, c, k = native.get(key), wasm.get(key), chromium.get(key), webkit.get(key)
        peaks = " / ".join(peak(r) or "–" for r in (n, w, c, k))
        lines.append(f"| {case} | {size if size is not None else ''} | {cell(n)} | {cell(w)} | {cell(c)} | {cell(k)} | {peaks} |")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--native", nargs="*", default=[])
    parser.add_argument("--wasm", nargs="*", default=[])
    parser.add_argument("--page", nargs="*", default=[])
    parser.add_argument("--write", help="also write the table to this markdown file")
    options = parser.parse_args()
    exists = lambda paths: [p for p in paths if os.path.exists(p)]
    text = table(native_rows(exists(options.native)), plain_rows(exists(options.wasm)), page_rows(exists(options.page)))
    sys.stdout.write(text)
    if options.write:
        with open(options.write, "w", encoding="utf-8") as file:
            file.write("# Latest benchmark figures\n\nWritten by `make bench BENCH_WRITE=1`.\n\n" + text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
