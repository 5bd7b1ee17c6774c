import { mkdtemp, mkdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { cssLinks, htmlLinks, missingLinks } from './linked-files';

describe('linked files of the built page', () => {
  const folders: string[] = [];
  afterEach(async () => {
    for (const folder of folders.splice(0)) await rm(folder, { recursive: true, force: true });
  });

  async function built(files: Record<string, string>): Promise<string> {
    const root = await mkdtemp(join(tmpdir(), 'linked-files-'));
    folders.push(root);
    for (const [path, text] of Object.entries(files)) {
      await mkdir(join(root, path, '..'), { recursive: true });
      await writeFile(join(root, path), text);
    }
    return root;
  }

  it('reads local links of HTML tags and style sheets, leaving out data, network and fragment links', () => {
    const html = `<!-- <link rel="icon" href="/gone.svg"> -->
      <link rel="icon" href="/brand/stamp.svg" type="image/svg+xml" />
      <link rel="icon" href="data:," /><link rel="preconnect" href="https://example.org" />
      <script type="module" src='./assets/index.js'></script>
      <img srcset="/a.png 1x, /b.png 2x" src="#top">`;
    expect(htmlLinks(html)).toEqual(['/brand/stamp.svg', './assets/index.js', '/a.png', '/b.png']);
    expect(cssLinks(`a{background:url("/x.svg")} b{mask:url(y.png)} c{x:url(data:image/png;base64,AA)}`)).toEqual([
      '/x.svg',
      'y.png',
    ]);
  });

  it('names every linked file that was not built, resolving paths against their page', async () => {
    const root = await built({
      'index.html': '<link rel="icon" href="/brand/stamp.svg"><link rel="icon" href="/brand/favicon.ico?v=2"><script src="/assets/app.js"></script>',
      'brand/favicon.ico': 'ico',
      'assets/app.js': '',
      'assets/app.css': '.a{background:url(./glyph.svg)}',
      'lab/page.html': '<script src="../assets/app.js"></script><script src="missing.js"></script>',
    });
    expect(await missingLinks(root)).toEqual([
      'assets/app.css → ./glyph.svg',
      'index.html → /brand/stamp.svg',
      'lab/page.html → missing.js',
    ]);
    await writeFile(join(root, 'brand/stamp.svg'), '<svg/>');
    await writeFile(join(root, 'assets/glyph.svg'), '<svg/>');
    await writeFile(join(root, 'lab/missing.js'), '');
    expect(await missingLinks(root)).toEqual([]);
  });
});
