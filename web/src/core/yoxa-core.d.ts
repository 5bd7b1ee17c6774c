// Types of the WebAssembly build of the core (built by CMake into ./generated).
declare module '*/generated/yoxa-core.mjs' {
  export interface WasmEngine {
    handle(request: string): string;
    /** A view into wasm memory of the prepared plaintext document, or null. */
    preparedDocument(): Uint8Array | null;
    delete(): void;
  }
  export interface YoxaCoreModule {
    Engine: new () => WasmEngine;
  }
  const createYoxaCore: (options: { wasmBinary: ArrayBuffer | Uint8Array }) => Promise<YoxaCoreModule>;
  export default createYoxaCore;
}
