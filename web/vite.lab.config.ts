import { defineConfig } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { checkLinkedFiles } from './tools/linked-files.ts';
import { fileURLToPath } from 'node:url';

// The end-to-end test lab: the page's modules on a page of their own, built
// with the same content policy as the application; root.html mounts the
// vault's root view with the settings page as its application, app.html the
// whole application with its services on the window.
export default defineConfig({
  root: fileURLToPath(new URL('./e2e/lab', import.meta.url)),
  plugins: [svelte(), checkLinkedFiles()],
  build: {
    target: 'es2022',
    outDir: fileURLToPath(new URL('./dist-lab', import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: {
        index: fileURLToPath(new URL('./e2e/lab/index.html', import.meta.url)),
        root: fileURLToPath(new URL('./e2e/lab/root.html', import.meta.url)),
        app: fileURLToPath(new URL('./e2e/lab/app.html', import.meta.url)),
      },
    },
  },
  logLevel: 'warn',
});
