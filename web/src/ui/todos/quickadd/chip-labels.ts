// Chip labels backed by the engine's date labels and the shell's catalog of
// projects and places (or the saved document when no shell is at hand).
import type { EngineClient } from '../../../core/engine';
import type { Catalog } from '../catalog';
import type { ChipLabels, ParseResult } from './chips';

export function engineChipLabels(engine: EngineClient, today: string, catalog: () => Catalog | null): ChipLabels {
  const label = (kind: string, value: unknown): string => {
    try {
      return engine.call<string>('dates.label', { kind, value, ref: today });
    } catch {
      return typeof value === 'string' ? value : '';
    }
  };
  return {
    shortDay: (day) => label('shortDay', day),
    dayTimeWord: (day, time) => label('dayTime', day === null ? { time } : { day, time }),
    repeat(rule) {
      try {
        engine.call('repeat.parse', { rule });
        return engine.call<string>('repeat.describe', { rule });
      } catch {
        return '';
      }
    },
    context(id) {
      const held = catalog();
      if (held === null) return null;
      const found = held.projects.find((project) => project.id === id) ?? held.places.find((place) => place.id === id);
      return found === undefined ? null : { title: found.title, color: found.color };
    },
  };
}

/** The parse of a line, or null for a blank line or a refusal. */
export function parseLine(engine: EngineClient, text: string, today: string): ParseResult | null {
  if (text.trim() === '' || today === '') return null;
  try {
    return engine.call<ParseResult>('quickadd.parse', { text, today });
  } catch {
    return null;
  }
}
