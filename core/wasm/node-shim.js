// Lets the ES-module build run under node (tests, benchmarks), where `require`
// and `__dirname` do not exist in module scope. The page passes the wasm bytes
// itself, so nothing here is used in the browser.
var require = typeof process === 'object' && typeof process.getBuiltinModule === 'function'
  ? process.getBuiltinModule
  : undefined;
var __dirname = '';
