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

function held(engine: EngineClient, key: string): Held {
  const current = cache.get(engine);
  if (current !== undefined && current.key === key) return current;
  const fresh = { key, facts: new Map<string, RowFacts>() };
  cache.set(engine, fresh);
  return fresh;
}

/** Reads the facts of `ids` not read yet for this state version, day and minute, in one call. */
export function prefetchRowFacts(engine: EngineClient, ids: readonly string[], version: number, today: string, now: string): void {
  const entry = held(engine, `${version}|${today}|${now.slice(0, 16)}`);
  const missing = ids.filter((id) => !entry.facts.has(id));
  if (missing.length === 0) return;
  const answer = readBatch(engine, missing, today, now);
  for (const id of missing) entry.facts.set(id, answer[id] ?? NO_FACTS);
}

/** The facts of one todo for this state version, day and minute. */
export function rowFactsOf(engine: EngineClient, id: string, version: number, today: string, now: string): RowFacts {
  prefetchRowFacts(engine, [id], version, today, now);
  return held(engine, `${version}|${today}|${now.slice(0, 16)}`).facts.get(id) ?? NO_FACTS;
}
