// Reads a row's neighbourhood facts from the engine. Lists ask for many rows
// at once; the answers are kept per published state, day and minute so every
// row of a list costs one engine call at most once per change.
import type { EngineClient } from '../../../core/engine';
import type { RowFacts } from './row-model';

interface Held {
  readonly key: string;
  readonly facts: Map<string, RowFacts>;
}

const NO_FACTS: RowFacts = {};
const cache = new WeakMap<EngineClient, Held>();

function readBatch(engine: EngineClient, ids: readonly string[], today: string, now: string): Record<string, RowFacts> {
  try {
    return engine.call<Record<string, RowFacts>>('todos.rowFacts', { ids, today, now });
  } catch {
    return {};
  }
}

/** The facts read for the previous key, so facts that did not change keep their object. */
const previous = new WeakMap<EngineClient, Map<string, RowFacts>>();

function held(engine: EngineClient, key: string): Held {
  const current = cache.get(engine);
  if (current !== undefined && current.key === key) return current;
  if (current !== undefined) previous.set(engine, current.facts);
  const fresh = { key, facts: new Map<string, RowFacts>() };
  cache.set(engine, fresh);
  return fresh;
}

/** Whether two answers of facts say the same (they are small records of strings, numbers and flags). */
export function sameFacts(a: RowFacts, b: RowFacts): boolean {
  if (a === b) return true;
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  for (const key of keys) {
    const x = (a as Record<string, unknown>)[key];
    const y = (b as Record<string, unknown>)[key];
    if (x === y) continue;
    if (typeof x !== 'object' || typeof y !== 'object' || x === null || y === null) return false;
    const inner = Object.keys(x);
    if (inner.length !== Object.keys(y).length) return false;
    for (const name of inner) if ((x as Record<string, unknown>)[name] !== (y as Record<string, unknown>)[name]) return false;
  }
  return true;
}

/**
 * Reads the facts of `ids` not read yet for this state version, day and
 * minute, in one call. A todo whose facts say what they said before keeps the
 * same object, so a row whose facts did not change has nothing to redraw.
 */
export function prefetchRowFacts(engine: EngineClient, ids: readonly string[], version: number, today: string, now: string): void {
  const entry = held(engine, `${version}|${today}|${now.slice(0, 16)}`);
  const missing = ids.filter((id) => !entry.facts.has(id));
  if (missing.length === 0) return;
  const answer = readBatch(engine, missing, today, now);
  const before = previous.get(engine);
  for (const id of missing) {
    const fresh = answer[id] ?? NO_FACTS;
    const old = before?.get(id);
    entry.facts.set(id, old !== undefined && sameFacts(old, fresh) ? old : fresh);
  }
}

/** The facts of one todo for this state version, day and minute. */
export function rowFactsOf(engine: EngineClient, id: string, version: number, today: string, now: string): RowFacts {
  prefetchRowFacts(engine, [id], version, today, now);
  return held(engine, `${version}|${today}|${now.slice(0, 16)}`).facts.get(id) ?? NO_FACTS;
}
