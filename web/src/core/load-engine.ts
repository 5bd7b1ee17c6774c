// Loads the WebAssembly core in the page. The wasm is fetched from our own
// origin and compiled as soon as this module runs, before the page mounts and
// while its script and the stored vault's read go on; the compiled module is
// then instantiated for the engine.
import createYoxaCore from './generated/yoxa-core.mjs';
import wasmUrl from './generated/yoxa-core.wasm?url';
import { createEngineClient, type EngineClient } from './engine';

async function compileEngine(): Promise<WebAssembly.Module> {
  const response = await fetch(wasmUrl);
  if (!response.ok) throw new Error(`Could not load the engine (${response.status})`);
  // Streaming compiles as the bytes arrive; it needs the wasm content type,
  // which our server and the desktop program's scheme both send.
  if (typeof WebAssembly.compileStreaming === 'function' && response.headers.get('content-type') === 'application/wasm') {
    performance.mark('yoxa:wasm-fetched');
    return WebAssembly.compileStreaming(response);
  }
  const bytes = await response.arrayBuffer();
  performance.mark('yoxa:wasm-fetched');
  return WebAssembly.compile(bytes);
}

let compiling: Promise<WebAssembly.Module> | null = null;

function compiledEngine(): Promise<WebAssembly.Module> {
  compiling ??= compileEngine();
  return compiling;
}

// Started at once; a failure is reported by loadEngine, which awaits it.
compiledEngine().catch(() => undefined);

export async function loadEngine(): Promise<EngineClient> {
  const module = await compiledEngine();
  // The module's own promise never settles when instantiating fails, so the
  // failure is raced against it.
  let failed: (reason: unknown) => void = () => undefined;
  const failure = new Promise<never>((_, reject) => (failed = reject));
  const core = await Promise.race([
    createYoxaCore({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module), failed);
        return {};
      },
    }),
    failure,
  ]);
  const client = createEngineClient(core);
  performance.mark('yoxa:engine-ready');
  return client;
}
