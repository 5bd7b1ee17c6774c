import { defineConfig } from 'vite';
import { fileURLToPath } from 'node:url';

// The end-to-end test lab: the page's modules on a page of their own, built
// with the same content policy as the application.
export default defineConfig({
  root: fileURLToPath(new URL('./e2e/lab', import.meta.url)),
  build: {
    target: 'es2022',
    outDir: fileURLToPath(new URL('./dist-lab', import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
  logLevel: 'warn',
});
