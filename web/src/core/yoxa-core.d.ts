// Types of the WebAssembly build of the core (built by CMake into ./generated).
declare module '*/generated/yoxa-core.mjs' {
  export interface WasmEngine {
    handle(request: string): string;
    delete(): void;
  }
  export interface YoxaCoreModule {
    Engine: new () => WasmEngine;
  }
  const createYoxaCore: (options: { wasmBinary: ArrayBuffer | Uint8Array }) => Promise<YoxaCoreModule>;
  export default createYoxaCore;
}
