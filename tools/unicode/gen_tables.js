#!/usr/bin/env node
// Generates core/kernel/text/unicode_tables.cpp: the compact Unicode tables the
// core's text functions need (canonical decomposition, combining classes,
// lower-casing with the Cased/Case_Ignorable properties, and collation
// elements for the Slovenian collation).
//
// Regenerate (needs Debian's `unicode-data` package, or the same files from
// unicode.org in another directory):
//
//   node tools/unicode/gen_tables.js [/usr/share/unicode] > core/kernel/text/unicode_tables.cpp
//
// The generated file is committed, so building the core needs neither this
// script nor the data package.
//
// Inputs: UnicodeData.txt (decompositions, combining classes, simple
// lower-case mappings), SpecialCasing.txt (checked: the only unconditional
// multi-character lower-case mapping must be U+0130), DerivedCoreProperties.txt
// (Cased, Case_Ignorable) and allkeys.txt (the UCA's default collation element
// table).
//
// Collation: allkeys.txt is restricted to the scripts and symbol blocks a
// to-do title plausibly holds (see COLLATION_RANGES); every other character
// gets the UCA's implicit weights, ordered by code point after all listed
// characters. Slovenian tailors c < č < ć, d < đ, s < š, z < ž as letters of
// their own (this is what the web platform's `Intl.Collator('sl')` does).
// Primaries and secondaries are renumbered densely so that a collation element
// packs into 32 bits: primary << 16 | secondary << 8 | tertiary.
'use strict';

const fs = require('fs');
const path = require('path');

const dir = process.argv[2] || '/usr/share/unicode';
const read = (name) => fs.readFileSync(path.join(dir, name), 'utf8');

const MAX_CP = 0x30000;  // tables cover planes 0-2; higher planes use defaults
const BLOCK = 128;

// ---------------------------------------------------------------- UnicodeData
const ccc = new Map();
const decomp = new Map();   // canonical, one level
const lower = new Map();    // simple lower-case mapping
let unicodeVersion = '';
{
  const lines = read('UnicodeData.txt').split('\n');
  for (const line of lines) {
    if (!line) continue;
    const f = line.split(';');
    const cp = parseInt(f[0], 16);
    if (f[1].endsWith(', Last>')) continue;  // ranges carry no data we need
    const cls = parseInt(f[3], 10);
    if (cls) ccc.set(cp, cls);
    if (f[5] && !f[5].startsWith('<')) decomp.set(cp, f[5].split(' ').map((h) => parseInt(h, 16)));
    if (f[13]) lower.set(cp, parseInt(f[13], 16));
  }
}
{
  const m = read('DerivedCoreProperties.txt').match(/DerivedCoreProperties-([0-9.]+)\.txt/);
  unicodeVersion = m ? m[1] : 'unknown';
}

function fullDecomposition(cp) {
  const d = decomp.get(cp);
  if (!d) return null;
  const out = [];
  for (const c of d) {
    const sub = fullDecomposition(c);
    if (sub) out.push(...sub); else out.push(c);
  }
  return out;
}

// -------------------------------------------------------------- SpecialCasing
{
  const lines = read('SpecialCasing.txt').split('\n');
  for (const line of lines) {
    const body = line.split('#')[0].trim();
    if (!body) continue;
    const f = body.split(';').map((s) => s.trim());
    const condition = f[4];
    if (condition) continue;
    const cp = parseInt(f[0], 16);
    const low = f[1].split(' ').map((h) => parseInt(h, 16));
    const isIdentity = low.length === 1 && low[0] === cp;
    if (!isIdentity && low.length > 1 && cp !== 0x130) {
      throw new Error('unexpected multi-character lower-case mapping for ' + f[0]);
    }
  }
}

// ------------------------------------------------------ Cased, Case_Ignorable
const cased = new Set();
const caseIgnorable = new Set();
{
  const lines = read('DerivedCoreProperties.txt').split('\n');
  for (const line of lines) {
    const body = line.split('#')[0].trim();
    if (!body) continue;
    const [range, prop] = body.split(';').map((s) => s.trim());
    const target = prop === 'Cased' ? cased : prop === 'Case_Ignorable' ? caseIgnorable : null;
    if (!target) continue;
    const [a, b] = range.split('..').map((h) => parseInt(h, 16));
    for (let cp = a; cp <= (b === undefined ? a : b); cp++) target.add(cp);
  }
}

// ------------------------------------------------------------------ Collation
const COLLATION_RANGES = [
  [0x0000, 0x058f],  // Latin, IPA, modifiers, combining marks, Greek, Cyrillic, Armenian
  [0x1d00, 0x1dff],  // phonetic extensions, combining supplement
  [0x1e00, 0x1fff],  // Latin extended additional, Greek extended
  [0x2000, 0x2bff],  // punctuation, super/subscripts, currency, letterlike, arrows, math, symbols
  [0x2c60, 0x2c7f],  // Latin extended-C
  [0x2e00, 0x2e7f],  // supplemental punctuation
  [0x3000, 0x303f],  // CJK punctuation (ideographic space)
  [0xa720, 0xa7ff],  // Latin extended-D
  [0xfb00, 0xfb06],  // Latin ligatures
  [0xfe00, 0xfe0f],  // variation selectors
  [0xfe50, 0xfe6f],  // small forms
  [0xfeff, 0xfeff],  // zero width no-break space
  [0xff00, 0xffef],  // full-width forms
  [0x1f000, 0x1faff],  // emoji and pictographs
];
const inCollationRanges = (cp) => COLLATION_RANGES.some(([a, b]) => cp >= a && cp <= b);

const ducet = new Map();         // cp -> [[p,s,t],...]
const contractions = [];         // {first, second, ces}
{
  const lines = read('allkeys.txt').split('\n');
  for (const line of lines) {
    if (!line || line.startsWith('#') || line.startsWith('@')) continue;
    const [lhs, rest] = line.split(';');
    const cps = lhs.trim().split(/\s+/).map((h) => parseInt(h, 16));
    const ces = [];
    const re = /\[[.*]([0-9A-F]{4})\.([0-9A-F]{4})\.([0-9A-F]{4})\]/g;
    let m;
    while ((m = re.exec(rest))) ces.push([parseInt(m[1], 16), parseInt(m[2], 16), parseInt(m[3], 16)]);
    if (!cps.every(inCollationRanges)) continue;
    if (cps.length === 1) {
      if (decomp.has(cps[0])) continue;  // input is decomposed before lookup
      ducet.set(cps[0], ces);
    } else if (cps.length === 2) {
      contractions.push({ first: cps[0], second: cps[1], ces });
    }
  }
}

// Slovenian tailoring: a new primary right after the base letter's primary,
// tertiary from the base letter (lower 0x02, upper 0x08).
const CARON = 0x30c;
const ACUTE = 0x301;
const tailored = [
  // [after base letter, rank among letters tailored after it, lower form, upper form]
  { base: 0x63, rank: 1, lower: [0x63, CARON], upper: [0x43, CARON] },  // č
  { base: 0x63, rank: 2, lower: [0x63, ACUTE], upper: [0x43, ACUTE] },  // ć
  { base: 0x64, rank: 1, lower: [0x111], upper: [0x110] },              // đ
  { base: 0x73, rank: 1, lower: [0x73, CARON], upper: [0x53, CARON] },  // š
  { base: 0x7a, rank: 1, lower: [0x7a, CARON], upper: [0x5a, CARON] },  // ž
];

// Dense renumbering of primaries; tailored primaries are slotted in as
// fractional values right after their base letter's primary.
const primaryValues = new Set();
const secondaryValues = new Set();
const allCeLists = [...ducet.values(), ...contractions.map((c) => c.ces)];
for (const ces of allCeLists) {
  for (const [p, s] of ces) {
    if (p) primaryValues.add(p);
    if (s) secondaryValues.add(s);
  }
}
for (const t of tailored) {
  const baseP = ducet.get(t.base)[0][0];
  const p = baseP + t.rank / 10;
  primaryValues.add(p);
  const ceOf = (upper) => [[p, 0x20, upper ? 0x08 : 0x02]];
  for (const [form, upper] of [[t.lower, false], [t.upper, true]]) {
    if (form.length === 1) {
      ducet.set(form[0], ceOf(upper));
    } else {
      contractions.push({ first: form[0], second: form[1], ces: ceOf(upper) });
    }
  }
}
const primaryRank = new Map([...primaryValues].sort((a, b) => a - b).map((p, i) => [p, 0x100 + i]));
const secondaryRank = new Map([...secondaryValues].sort((a, b) => a - b).map((s, i) => [s, 1 + i]));
if (0x100 + primaryRank.size + 0x22 > 0x8000) throw new Error('too many primaries: ' + primaryRank.size);
if (secondaryRank.size > 254) throw new Error('too many secondaries: ' + secondaryRank.size);
const implicitBase = 0x100 + primaryRank.size;

const ceData = [];   // uint32 packed elements
const ceIndex = new Map();  // joined key -> offset, to share identical lists
function packList(ces) {
  const packed = ces
    .filter(([p, s, t]) => p || s || t)
    .map(([p, s, t]) => (((p ? primaryRank.get(p) : 0) << 16) | ((s ? secondaryRank.get(s) : 0) << 8) | t) >>> 0);
  if (packed.length > 31) throw new Error('expansion too long');
  const key = packed.join(',');
  let offset = ceIndex.get(key);
  if (offset === undefined) {
    offset = ceData.length;
    ceData.push(...packed);
    ceIndex.set(key, offset);
  }
  return (offset << 5) | packed.length;  // count 0: completely ignorable
}

// ----------------------------------------------------------- two-level tables
// stage1[cp / BLOCK] selects a block of stage2; identical blocks are shared.
function twoLevel(name, type, valueOf) {
  const blocks = [];
  const blockIndex = new Map();
  const stage1 = [];
  for (let start = 0; start < MAX_CP; start += BLOCK) {
    const values = [];
    for (let cp = start; cp < start + BLOCK; cp++) values.push(valueOf(cp));
    const key = values.join(',');
    let index = blockIndex.get(key);
    if (index === undefined) {
      index = blocks.length;
      blocks.push(values);
      blockIndex.set(key, index);
    }
    stage1.push(index);
  }
  const stage1Type = blocks.length <= 256 ? 'std::uint8_t' : 'std::uint16_t';
  return (
    `const ${stage1Type} k${name}Stage1[${stage1.length}] = {${wrap(stage1)}};\n` +
    `const ${type} k${name}Stage2[${blocks.length * BLOCK}] = {${wrap(blocks.flat())}};\n` +
    `${type} lookup${name}(char32_t c) {\n` +
    `  if (c >= ${hex(MAX_CP)}) return 0;\n` +
    `  return k${name}Stage2[k${name}Stage1[c / ${BLOCK}] * ${BLOCK} + c % ${BLOCK}];\n` +
    `}\n`
  );
}

function wrap(values) {
  const out = [];
  for (let i = 0; i < values.length; i += 24) out.push('\n    ' + values.slice(i, i + 24).join(','));
  return out.join(',') + '\n';
}
const hex = (n) => '0x' + n.toString(16).toUpperCase();

// Decompositions: value = offset << 3 | length into kDecompositionData.
const decompData = [];
const decompValue = new Map();
for (const cp of [...decomp.keys()].sort((a, b) => a - b)) {
  const full = fullDecomposition(cp);
  if (full.length > 7) throw new Error('decomposition too long');
  decompValue.set(cp, (decompData.length << 3) | full.length);
  decompData.push(...full);
}
if (decompData.length >= 1 << 13) throw new Error('decomposition data too large');

// Case: value = lower-case delta index (bits 0-11), Cased (bit 12), Case_Ignorable (bit 13).
const deltas = [0];
const deltaIndex = new Map([[0, 0]]);
function caseValue(cp) {
  let v = 0;
  const l = lower.get(cp);
  if (l !== undefined && l !== cp) {
    const d = l - cp;
    if (!deltaIndex.has(d)) { deltaIndex.set(d, deltas.length); deltas.push(d); }
    v = deltaIndex.get(d);
  }
  if (cased.has(cp)) v |= 1 << 12;
  if (caseIgnorable.has(cp)) v |= 1 << 13;
  return v;
}

// Collation: value = 1 << 31 | offset << 5 | count into kCollationElements
// (0: implicit weights).
function collationValue(cp) {
  const ces = ducet.get(cp);
  if (!ces) return 0;
  return ((1 << 31) | packList(ces)) >>> 0;
}

const parts = [];
parts.push(twoLevel('CombiningClass', 'std::uint8_t', (cp) => ccc.get(cp) || 0));
parts.push(twoLevel('Decomposition', 'std::uint16_t', (cp) => decompValue.get(cp) || 0));
parts.push(twoLevel('Case', 'std::uint16_t', caseValue));
parts.push(twoLevel('Collation', 'std::uint32_t', (cp) => collationValue(cp) + 'u'));

contractions.sort((a, b) => a.first - b.first || a.second - b.second);
const contractionRows = contractions.map((c) => `{${hex(c.first)}, ${hex(c.second)}, ${packList(c.ces)}u}`);

const out = `// Generated by tools/unicode/gen_tables.js from the Unicode ${unicodeVersion} data
// files; do not edit. Regenerate with:
//   node tools/unicode/gen_tables.js /usr/share/unicode > core/kernel/text/unicode_tables.cpp
#include "core/kernel/text/unicode_tables.h"

namespace nuvra::kernel::unicode_tables {
namespace {

${parts.join('\n')}
const char32_t kDecompositionData[${decompData.length}] = {${wrap(decompData.map(hex))}};

const std::int32_t kLowerDeltas[${deltas.length}] = {${wrap(deltas)}};

const std::uint32_t kCollationElements[${ceData.length}] = {${wrap(ceData.map((v) => hex(v) + 'u'))}};

const Contraction kContractions[${contractionRows.length}] = {
    ${contractionRows.join(',\n    ')}};

}  // namespace

std::uint8_t combiningClass(char32_t c) { return lookupCombiningClass(c); }

std::u32string_view canonicalDecomposition(char32_t c) {
  const std::uint16_t v = lookupDecomposition(c);
  if (v == 0) return {};
  return std::u32string_view(kDecompositionData + (v >> 3), v & 7);
}

char32_t simpleLower(char32_t c) {
  return static_cast<char32_t>(static_cast<std::int32_t>(c) + kLowerDeltas[lookupCase(c) & 0xFFF]);
}

bool isCased(char32_t c) { return (lookupCase(c) >> 12) & 1; }

bool isCaseIgnorable(char32_t c) { return (lookupCase(c) >> 13) & 1; }

std::optional<CollationElements> collationElements(char32_t c) {
  const std::uint32_t entry = lookupCollation(c);
  if (entry == 0) return std::nullopt;
  return CollationElements{kCollationElements + ((entry & 0x7FFFFFFFu) >> 5), entry & 31};
}

CollationElements elementsOf(const Contraction& contraction) {
  const std::uint32_t entry = contraction.elements;
  return CollationElements{kCollationElements + (entry >> 5), entry & 31};
}

const Contraction* contractionsBegin() { return kContractions; }
const Contraction* contractionsEnd() { return kContractions + ${contractionRows.length}; }

std::uint16_t implicitPrimaryBase() { return ${hex(implicitBase)}; }

std::uint8_t commonSecondary() { return ${secondaryRank.get(0x20)}; }

}  // namespace nuvra::kernel::unicode_tables
`;
process.stdout.write(out);
process.stderr.write(
  `unicode ${unicodeVersion}: ${decompData.length} decomposition code points, ${deltas.length} case deltas, ` +
    `${primaryRank.size} primaries, ${secondaryRank.size} secondaries, ${ceData.length} collation elements, ` +
    `${contractions.length} contractions, implicit base ${hex(implicitBase)}\n`,
);
