// The core's cases in the WebAssembly build under node: the same engine the
// page loads, driven through its JSON protocol, over the generated vaults.
//   node tools/bench-wasm/wasm_bench.mjs --vaults build/bench --out build/bench/wasm.json 1000 5000 9000
import { readFile, writeFile } from 'node:fs/promises';
import { performance } from 'node:perf_hooks';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const value = args[at + 1];
  args.splice(at, 2);
  return value;
};
const vaultDir = option('--vaults', path.join(root, 'build/bench'));
const outFile = option('--out', path.join(root, 'build/bench/wasm.json'));
const coreDir = option('--core', path.join(root, 'web/src/core/generated'));
// A regular expression: only the cases whose names it matches run.
const only = option('--only', null);
const wanted = (name) => only === null || new RegExp(only).test(name);
const sizes = args.map(Number);
if (sizes.length === 0 || sizes.some((size) => !Number.isInteger(size) || size <= 0)) {
  console.error('usage: wasm_bench.mjs [--vaults DIR] [--out FILE] [--core DIR] [--only REGEX] SIZE...');
  process.exit(2);
}

const today = '2026-03-10';
const at = `${today}T09:00:00`;
const nowMs = Date.UTC(2026, 2, 10, 9, 0, 0);
const { default: createYoxaCore } = await import(pathToFileURL(path.join(coreDir, 'yoxa-core.mjs')).href);
const wasmBinary = await readFile(path.join(coreDir, 'yoxa-core.wasm'));

function quantile(sorted, q) {
  const index = Math.min(sorted.length - 1, Math.max(0, Math.round(q * (sorted.length - 1))));
  return sorted[index];
}

function csvText(rows) {
  const lines = ['Title,Notes,Plan on,Deadline,Key,Parent'];
  for (let i = 0; i < rows; i++) {
    const day = `2026-03-${String(10 + (i % 18)).padStart(2, '0')}`;
    const parent = i % 10 > 0 && i % 3 === 0 ? `k${i - (i % 10)}` : '';
    lines.push(`Imported task ${i},"Notes, line ${i}",${i % 2 ? day : ''},${i % 7 ? '' : day},k${i},${parent}`);
  }
  return lines.join('\n');
}

async function measureSize(size) {
  const module = await createYoxaCore({ wasmBinary });
  const engine = new module.Engine();
  let nextId = 1;
  const call = (method, params = {}) => {
    const response = JSON.parse(engine.handle(JSON.stringify({ id: nextId++, method, params })));
    if (response.error) throw new Error(`${method}: ${response.error.message}`);
    return response.result;
  };
  const documentText = await readFile(path.join(vaultDir, `vault-${size}.json`), 'utf8');
  const document = JSON.parse(documentText);
  const open = document.recs
    .filter((r) => r.task && r.archived === null && r.task.status !== 'done' && !r.task.repeat)
    .map((r) => r.id);
  if (open.length < 200) throw new Error(`vault-${size}.json has too few open todos`);
  let tx = 0;
  let pick = 0;
  const nextTodo = () => open[(pick++ * 7919) % open.length];
  const callOf = (op, opArgs) => ({ call: { opId: `bench-${tx++}`, op, args: opArgs, at, actor: { who: 'mervo', device: 'mac' } }, nowMs });
  const prepare = (op, opArgs) => call('engine.prepare', callOf(op, opArgs));
  const change = () => {
    const time = `${String(8 + (tx % 10)).padStart(2, '0')}:${tx % 2 ? '30' : '00'}`;
    const result = prepare('todo.plan', { id: nextTodo(), day: tx % 2 ? today : '2026-03-11', time });
    call('engine.adopt');
    return result.result.txId;
  };

  const rows = [];
  const record = (name, times) => {
    times.sort((a, b) => a - b);
    rows.push({ case: name, size, median_ms: quantile(times, 0.5), p10_ms: quantile(times, 0.1), p90_ms: quantile(times, 0.9) });
  };
  const time = (fn) => {
    const start = performance.now();
    fn();
    return performance.now() - start;
  };
  const repeat = (name, rounds, before, fn, after) => {
    if (!wanted(name)) return;
    const times = [];
    for (let round = 0; round < rounds; round++) {
      const state = before ? before(round) : undefined;
      times.push(time(() => fn(state, round)));
      if (after) after(state, round);
    }
    record(name, times);
  };

  const opens = size >= 10000 ? 5 : 10;
  const openTimes = [];
  const coldList = [];
  for (let round = 0; round < (wanted('open vault') || wanted('todos.list all, after open') ? opens : 0); round++) {
    openTimes.push(time(() => call('engine.open', { documentText })));
    coldList.push(time(() => call('todos.list', { view: 'all', today })));
  }
  if (openTimes.length > 0) {
    record('open vault', openTimes);
    record('todos.list all, after open', coldList);
  }

  // What the page asks between an open and its first drawn row (the open untimed).
  const windowTimes = [];
  let drawn = [];
  for (let round = 0; round < (wanted('first window after open') || wanted('rowFacts') ? opens : 1); round++) {
    call('engine.open', { documentText });
    windowTimes.push(time(() => {
      call('reminders.fired', { now: at, lockScreenSafe: true, dues: {} });
      call('reminders.due', { now: at });
      call('todos.catalog');
      const list = call('todos.list', { today, layout: 'list', view: 'all', g: 'none', window: { rows: 60 } });
      drawn = list.groups.flatMap((group) => group.rows.map((row) => row.id)).slice(0, 60);
      call('todos.rowFacts', { ids: drawn, today, now: at });
    }));
  }
  if (wanted('first window after open')) record('first window after open', windowTimes);

  // Each change adopted before the next, from the vault as generated (and
  // one adopted change, as in use): the quick add, and the firing loop's
  // batches of due reminders (114 at this moment in the largest vault).
  const fireCalls = (count) =>
    call('reminders.due', { now: at }).slice(0, count).map((entry) => ({
      opId: `bench-${tx++}`, op: 'reminder.fire', args: { id: entry.owner, key: entry.key, at }, at, actor: { who: 'rule' },
    }));
  const adopted = [
    ['prepare todo.add, each adopted', 30, 0, () => ({ id: `item:bench${tx}`, text: 'Bench todo tomorrow' }), (a) => prepare('todo.add', a)],
    ['prepareBatch reminder.fire x12, each adopted', 4, 48, () => fireCalls(12), (calls) => call('engine.prepareBatch', { calls, nowMs })],
    ['prepareBatch reminder.fire x1, each adopted', 16, 16, () => fireCalls(1), (calls) => call('engine.prepareBatch', { calls, nowMs })],
  ];
  for (const [name, count, due, before, fn] of adopted) {
    if (!wanted(name)) continue;
    call('engine.open', { documentText });
    change();
    // A vault with fewer due reminders than the case fires has no row for it.
    if (call('reminders.due', { now: at }).length < due) continue;
    repeat(name, count, before, fn, () => call('engine.adopt'));
  }
  if (adopted.some(([name]) => wanted(name))) call('engine.open', { documentText });

  const rounds = 30;
  repeat('prepare todo.add', rounds, null, (_, round) => prepare('todo.add', { id: `item:bench${tx}`, text: `Bench todo ${round} tomorrow` }), () => call('engine.discard'));
  repeat('prepare todo.toggle', rounds, null, () => prepare('todo.toggle', { id: nextTodo() }), () => call('engine.discard'));
  repeat('prepare todo.plan', rounds, null, () => prepare('todo.plan', { id: nextTodo(), day: '2026-03-12' }), () => call('engine.discard'));
  repeat('prepare undo', rounds, () => change(), (txId) => prepare('undo', { txId }), () => call('engine.discard'));
  repeat('next document', rounds, null, (_, round) => call('engine.preparePrefs', { prefs: { round } }), () => call('engine.discard'));
  for (const view of ['today', 'upcoming', 'all']) {
    repeat(`todos.list ${view}, after a change`, rounds, () => change(), () => call('todos.list', { view, today }));
    call('todos.list', { view, today });
    repeat(`todos.list ${view}, cached`, rounds, null, () => call('todos.list', { view, today }));
  }
  // As the page asks after a change: since the answer it holds.
  let held = call('todos.list', { view: 'all', today }).answer;
  repeat('todos.list all, after a change, since the last answer', rounds, () => change(), () => {
    held = call('todos.list', { view: 'all', today, since: held }).answer;
  });
  const f = '-status:waiting;day:..this-month,none;-tag:errand';
  repeat('todos.list all filtered, after a change', rounds, () => change(), () => call('todos.list', { view: 'all', today, f }));
  repeat('todos.list all filtered and searched, after a change', rounds, () => change(), () => call('todos.list', { view: 'all', today, f, q: 'call' }));
  repeat('todos.rowFacts of 30 drawn rows, after a change', rounds, () => change(), () => call('todos.rowFacts', { ids: drawn.slice(0, 30), today, now: at }));
  repeat('todos.counts, after a change', rounds, () => change(), () => call('todos.counts', { today }));
  repeat('todos.counts, cached', rounds, null, () => call('todos.counts', { today }));
  repeat('todos.search, after a change', rounds, () => change(), () => call('todos.search', { text: 'call ana' }));
  repeat('todos.search, cached', rounds, null, () => call('todos.search', { text: 'call ana' }));
  repeat('quickadd.parse', rounds, null, (_, round) => call('quickadd.parse', { text: `Call Ana tomorrow 9:00 #home for ${round} min`, today }));
  const csv = csvText(500);
  repeat('csv.review 500 rows', 10, null, () => call('csv.review', { text: csv }));

  const peak = module.HEAPU8.length / (1024 * 1024);
  engine.delete();
  for (const row of rows) row.peak_mb = Math.round(peak * 10) / 10;
  return rows;
}

const all = [];
for (const size of sizes) {
  const rows = await measureSize(size);
  all.push(...rows);
  for (const row of rows) {
    console.error(`wasm ${row.size} ${row.case}: ${row.median_ms.toFixed(3)} ms (p10 ${row.p10_ms.toFixed(3)}, p90 ${row.p90_ms.toFixed(3)})`);
  }
}
await writeFile(outFile, JSON.stringify(all, null, 1));
