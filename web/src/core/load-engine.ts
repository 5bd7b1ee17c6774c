// Loads the WebAssembly core in the page. The wasm bytes are fetched from our
// own origin and handed to the module, so it never guesses where it lives.
import createYoxaCore from './generated/yoxa-core.mjs';
import wasmUrl from './generated/yoxa-core.wasm?url';
import { createEngineClient, type EngineClient } from './engine';

export async function loadEngine(): Promise<EngineClient> {
  const response = await fetch(wasmUrl);
  if (!response.ok) throw new Error(`Could not load the engine (${response.status})`);
  const wasmBinary = await response.arrayBuffer();
  performance.mark('yoxa:wasm-fetched');
  const client = createEngineClient(await createYoxaCore({ wasmBinary }));
  performance.mark('yoxa:engine-ready');
  return client;
}
