// The core's text functions against the web platform's own: normalize('NFD'),
// toLowerCase(), the `\s` class and Intl.Collator('sl'). The page and the core
// must never disagree on a title.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { EngineClient } from './engine';
import { loadEngineForNode } from './load-engine.node';
import { textCorpus } from './text-corpus';

// The normalisation steps written with the platform's functions.
function platformNormalize(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[đĐ]/g, 'd')
    .replace(/[łŁ]/g, 'l')
    .replace(/ß/g, 'ss')
    .replace(/[øØ]/g, 'o')
    .toLowerCase()
    .replace(/\s+/g, ' ')
    .trim();
}

function platformSlugify(text: string, maxLength = 60): string {
  const slug = platformNormalize(text)
    .replace(/&/g, ' ')
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, maxLength)
    .replace(/-+$/g, '');
  return slug || 'untitled';
}

describe('core text functions match the web platform', () => {
  let engine: EngineClient;
  const collator = new Intl.Collator('sl');
  beforeAll(async () => {
    engine = await loadEngineForNode();
  });
  afterAll(() => engine.dispose());

  it.each(textCorpus.map((t) => [t]))('decomposes, lower-cases and folds %j', (text) => {
    expect(engine.call('kernel.nfd', { text })).toBe(text.normalize('NFD'));
    expect(engine.call('kernel.toLowerCase', { text })).toBe(text.toLowerCase());
    expect(engine.call('kernel.normalizeText', { text })).toBe(platformNormalize(text));
    expect(engine.call('kernel.fold', { text })).toBe(platformNormalize(text));
    expect(engine.call('kernel.slugify', { text })).toBe(platformSlugify(text));
    expect(engine.call('kernel.slugify', { text, maxLength: 7 })).toBe(platformSlugify(text, 7));
  });

  it('lower-cases every letter of the Latin, Greek and Cyrillic blocks alike', () => {
    let text = '';
    for (let c = 0x41; c < 0x530; c++) text += String.fromCodePoint(c) + ' ';
    expect(engine.call('kernel.toLowerCase', { text })).toBe(text.toLowerCase());
    expect(engine.call('kernel.nfd', { text })).toBe(text.normalize('NFD'));
  });

  it('treats exactly the platform white space as white space', () => {
    for (let c = 0; c < 0x3100; c++) {
      if (c >= 0xd800 && c <= 0xdfff) continue;
      const text = `a${String.fromCodePoint(c)}b`;
      const white = /\s/.test(String.fromCodePoint(c));
      const normal = engine.call<string>('kernel.normalizeText', { text });
      if (white) expect(normal, `U+${c.toString(16)}`).toBe('a b');
      else expect(normal.includes(' '), `U+${c.toString(16)}`).toBe(false);
    }
    expect(engine.call('kernel.normalizeText', { text: 'a\ufeffb' })).toBe('a b');
  });

  it('sorts the corpus as Intl.Collator("sl") does', () => {
    const texts = [...textCorpus].reverse();
    expect(engine.call('kernel.sort', { texts })).toEqual([...texts].sort(collator.compare));
  });

  it('compares pairs as Intl.Collator("sl") does', () => {
    for (const a of textCorpus) {
      for (const b of textCorpus.slice(0, 30)) {
        expect(engine.call('kernel.compare', { a, b }), `${a} / ${b}`).toBe(Math.sign(collator.compare(a, b)));
      }
    }
  });

  it('maps folded matches back to the original text', () => {
    const cases: Array<[string, string]> = [
      ['Kupi čebulo in Čebulo', 'CEBULO'],
      ['Große Straße', 'strasse'],
      ['Cafe\u0301 decomposed', 'café'],
      ['🏠 Đurđevdan doma', 'durdevdan'],
    ];
    for (const [text, query] of cases) {
      const matches = engine.call<Array<[number, number]>>('kernel.foldMatches', { text, query });
      expect(matches.length, text).toBeGreaterThan(0);
      for (const [begin, end] of matches) {
        expect(platformNormalize(text.slice(begin, end))).toBe(platformNormalize(query));
      }
    }
  });
});
