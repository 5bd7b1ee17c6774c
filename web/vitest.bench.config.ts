import { defineConfig } from 'vitest/config';

// Page benchmarks: Chromium against the built test lab, one at a time.
export default defineConfig({
  test: {
    include: ['bench/**/*.bench.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 600000,
  },
});
