import { defineConfig } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { checkLinkedFiles } from './tools/linked-files.ts';

export default defineConfig({
  plugins: [svelte(), checkLinkedFiles()],
  build: {
    target: 'es2022',
    assetsDir: 'assets',
    // The content policy forbids inline scripts and data: scripts, so every
    // asset stays a file of its own.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
  },
});
