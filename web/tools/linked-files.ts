// A build check: every file the built page links to (from its HTML pages and
// style sheets) must be among the built files, so the program never asks for
// a file that is not there.
import { readdir, readFile } from 'node:fs/promises';
import { join, posix, relative, resolve, sep } from 'node:path';
import type { Plugin } from 'vite';

/** Local paths named by src, href and srcset attributes of one HTML page. */
export function htmlLinks(html: string): string[] {
  const links: string[] = [];
  // Comments are not links.
  const text = html.replace(/<!--[\s\S]*?-->/g, '');
  for (const tag of text.matchAll(/<(link|script|img|source|iframe|embed|video|audio|use|image)\b[^>]*>/gi)) {
    for (const attribute of tag[0].matchAll(/\s(src|href|srcset|xlink:href)\s*=\s*("([^"]*)"|'([^']*)')/gi)) {
      const value = attribute[3] ?? attribute[4] ?? '';
      if (attribute[1]!.toLowerCase() === 'srcset') {
        for (const candidate of value.split(',')) {
          const url = candidate.trim().split(/\s+/)[0];
          if (url) links.push(url);
        }
      } else {
        links.push(value);
      }
    }
  }
  return links.filter(isLocal);
}

/** Local paths named by url(…) in one style sheet. */
export function cssLinks(css: string): string[] {
  const links: string[] = [];
  for (const match of css.matchAll(/url\(\s*(?:"([^"]*)"|'([^']*)'|([^)'"\s]*))\s*\)/gi)) {
    links.push(match[1] ?? match[2] ?? match[3] ?? '');
  }
  return links.filter(isLocal);
}

/** A link to a file of the page itself: not a scheme, a network path, a fragment or empty. */
function isLocal(url: string): boolean {
  const trimmed = url.trim();
  if (trimmed === '' || trimmed.startsWith('#') || trimmed.startsWith('//')) return false;
  return !/^[a-z][a-z0-9+.-]*:/i.test(trimmed);
}

/** The built file a link names, as a path relative to the output folder. */
function target(link: string, fromFile: string): string {
  const path = decodeURIComponent(link.split(/[?#]/)[0]!);
  const resolved = path.startsWith('/') ? posix.normalize(path) : posix.join('/', posix.dirname(fromFile), path);
  return resolved.replace(/^\/+/, '');
}

async function filesUnder(root: string, folder: string = root): Promise<string[]> {
  const files: string[] = [];
  for (const entry of await readdir(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) files.push(...(await filesUnder(root, path)));
    else if (entry.isFile()) files.push(relative(root, path).split(sep).join('/'));
  }
  return files;
}

/** Every link in the built HTML pages and style sheets under `root` whose file is missing, as "page → link". */
export async function missingLinks(root: string): Promise<string[]> {
  const files = (await filesUnder(root)).sort();
  const present = new Set(files);
  const missing: string[] = [];
  for (const file of files) {
    const isHtml = file.endsWith('.html');
    if (!isHtml && !file.endsWith('.css')) continue;
    const text = await readFile(join(root, file), 'utf8');
    for (const link of isHtml ? htmlLinks(text) : cssLinks(text)) {
      const wanted = target(link, file);
      if (!present.has(wanted)) missing.push(`${file} → ${link}`);
    }
  }
  return missing;
}

/** Fails the build when a built page links to a file that was not built. */
export function checkLinkedFiles(): Plugin {
  let outDir = '';
  return {
    name: 'yoxa-check-linked-files',
    apply: 'build',
    configResolved(config) {
      outDir = resolve(config.root, config.build.outDir);
    },
    async closeBundle() {
      const missing = await missingLinks(outDir);
      if (missing.length > 0) {
        throw new Error(`The built page links to files that are not in ${outDir}:\n  ${missing.join('\n  ')}`);
      }
    },
  };
}
