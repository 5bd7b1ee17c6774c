// Types of the WebAssembly build of the core (built by CMake into ./generated).
declare module '*/generated/yoxa-core.mjs' {
  export interface WasmEngine {
    handle(request: string): string;
    /** A view into wasm memory of the prepared plaintext document, or null. */
    preparedDocument(): Uint8Array | null;
    /** The input buffer of the next readEnvelope or openDocument: a view into wasm memory to fill at once. */
    inputBuffer(size: number): Uint8Array;
    /** Checks the envelope text (UTF-8) in the input buffer: the response text and, when it passed, the decoded ciphertext. */
    readEnvelope(kind: string): { answer: string; ciphertext: Uint8Array | null };
    /** `engine.open` with the document (UTF-8) in the input buffer and the other parameters as JSON text. */
    openDocument(params: string): string;
    delete(): void;
  }
  export interface YoxaCoreModule {
    Engine: new () => WasmEngine;
  }
  /**
   * Either the module's bytes, or `instantiateWasm`: given the imports, it
   * instantiates the module itself and hands the instance to `receive`.
   */
  export interface YoxaCoreOptions {
    wasmBinary?: ArrayBuffer | Uint8Array;
    instantiateWasm?: (
      imports: WebAssembly.Imports,
      receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void,
    ) => object;
  }
  const createYoxaCore: (options: YoxaCoreOptions) => Promise<YoxaCoreModule>;
  export default createYoxaCore;
}
