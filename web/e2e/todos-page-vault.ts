// Test vaults for the todos page: opens the real app on a fresh profile (a
// first start creates a device-protected vault), then rewrites the stored
// envelope with extra todo records under the device key and reloads, the way
// a vault that already holds them opens.
import type { Page } from 'playwright-core';
import { readStoredVault } from './stored-vault';

export interface SeedTodo {
  id: string;
  title: string;
  rank?: string;
  status?: 'todo' | 'doing' | 'waiting' | 'done';
  done?: string | null;
  day?: string;
  parentTask?: string;
  created?: string;
  project?: string;
  deadline?: string;
}

/** A todo record as the vault stores it. */
export function todoRecord(todo: SeedTodo): Record<string, unknown> {
  const task: Record<string, unknown> = {
    status: todo.status ?? 'todo',
    done: todo.done ?? (todo.status === 'done' ? '2026-10-19T09:00:00' : null),
  };
  if (todo.rank !== undefined) task.rank = todo.rank;
  if (todo.day !== undefined) task.day = todo.day;
  if (todo.parentTask !== undefined) task.parentTask = todo.parentTask;
  if (todo.deadline !== undefined) task.deadline = todo.deadline;
  const created = todo.created ?? '2026-10-19T00:00:00';
  return {
    ...(todo.project !== undefined && { links: { project: todo.project, people: [] } }),
    id: todo.id,
    type: 'item',
    slug: todo.id.slice(todo.id.indexOf(':') + 1),
    title: todo.title,
    aliases: [],
    archived: null,
    created,
    createdBy: 'mervo@mac',
    updated: created,
    updatedBy: 'mervo@mac',
    task,
  };
}

/** A project record; `slug` is also its tag. */
export function projectRecord(slug: string, title: string, color: string): Record<string, unknown> {
  return {
    id: `project:${slug}`,
    type: 'project',
    slug,
    title,
    aliases: [],
    archived: null,
    created: '2026-10-01T00:00:00',
    createdBy: 'mervo@mac',
    updated: '2026-10-01T00:00:00',
    updatedBy: 'mervo@mac',
    folder: 'folder:wiki-projects',
    tag: slug,
    status: 'Active',
    color,
  };
}

/** A Day `offset` days from today in local time. */
export function dayFrom(offset: number): string {
  const date = new Date();
  date.setDate(date.getDate() + offset);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** `count` plain todos "Todo 0001"… in rank order. */
export function manyTodos(count: number): SeedTodo[] {
  const width = String(count).length;
  return Array.from({ length: count }, (_, i) => ({
    id: `todo:seed${String(i).padStart(width, '0')}`,
    title: `Todo ${String(i).padStart(width, '0')}`,
    rank: `a0${String(i).padStart(width, '0')}V`,
  }));
}

/**
 * Adds the records to the stored vault of the page's origin and reloads until
 * the page is back; `organisation` replaces the to-do settings (`nuvraTodo`).
 */
export async function seedVault(
  page: Page,
  records: readonly Record<string, unknown>[],
  organisation?: Record<string, unknown>,
): Promise<void> {
  const documentText = (await readStoredVault(page, 'document'))!;
  await page.evaluate(async ([added, settings, documentText]) => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const request = indexedDB.open('nuvra-todo-v1');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const get = (key: string) =>
      new Promise<unknown>((resolve, reject) => {
        const request = db.transaction('vault', 'readonly').objectStore('vault').get(key);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    const put = (key: string, value: string) =>
      new Promise<void>((resolve, reject) => {
        const transaction = db.transaction('vault', 'readwrite');
        transaction.objectStore('vault').put(value, key);
        transaction.oncomplete = () => resolve();
        transaction.onerror = () => reject(transaction.error);
      });
    const access = (await get('device-access')) as { key: CryptoKey };
    // `current` holds the envelope text, a sealed envelope or a vault in parts: its head fields are the same.
    const stored = (await get('current')) as string | Record<string, unknown>;
    const envelope = (typeof stored === 'string' ? JSON.parse(stored) : stored) as Record<string, string | number>;
    const encode = (bytes: Uint8Array) => {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    const additionalData = new TextEncoder().encode(
      `nuvra:v1:${envelope.app}:${envelope.kdf}:${envelope.iterations}:${envelope.salt}`,
    );
    const document = JSON.parse(documentText) as { recs: Record<string, unknown>[] };
    document.recs.push(...added);
    if (settings !== null) {
      const main = document.recs.find((record) => record.id === 'settings:main');
      if (main !== undefined) main.nuvraTodo = settings;
    }
    const iv = crypto.getRandomValues(new Uint8Array(12));
    const ciphertext = new Uint8Array(
      await crypto.subtle.encrypt(
        { name: 'AES-GCM', iv, additionalData },
        access.key,
        new TextEncoder().encode(JSON.stringify(document)),
      ),
    );
    const { version, app, kdf, iterations, salt } = envelope;
    await put('current', JSON.stringify({ version, app, kdf, iterations, salt, iv: encode(iv), ciphertext: encode(ciphertext) }));
    db.close();
  }, [records as Record<string, unknown>[], organisation ?? null, documentText] as const);
  await page.reload();
  await page.waitForSelector('[data-page="todos"]');
}

/** The records of the stored vault of the page's origin, decrypted with the device key. */
export async function storedRecords(page: Page): Promise<Record<string, unknown>[]> {
  return (JSON.parse((await readStoredVault(page, 'document'))!) as { recs: Record<string, unknown>[] }).recs;
}
