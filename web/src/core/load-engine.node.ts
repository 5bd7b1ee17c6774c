// Loads the WebAssembly core under node, for page-logic tests and benchmarks.
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import createYoxaCore from './generated/yoxa-core.mjs';
import { createEngineClient, type EngineClient } from './engine';

export async function loadEngineForNode(): Promise<EngineClient> {
  const path = fileURLToPath(new URL('./generated/yoxa-core.wasm', import.meta.url));
  const wasmBinary = await readFile(path);
  return createEngineClient(await createYoxaCore({ wasmBinary }));
}
