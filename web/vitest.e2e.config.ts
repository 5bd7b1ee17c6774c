import { defineConfig } from 'vitest/config';

// End-to-end tests drive Debian's Chromium against the built page, one file at
// a time so browsers do not compete for the two cores.
export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60000,
    hookTimeout: 60000,
  },
});
