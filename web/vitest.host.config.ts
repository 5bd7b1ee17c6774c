import { defineConfig } from 'vitest/config';

// Scenarios in the desktop program (WebKitGTK) through WebKitWebDriver. They
// need a display, a session bus and a notification daemon:
// host/tests/run_webdriver_tests.sh sets those up and runs this.
export default defineConfig({
  test: {
    include: ['e2e/**/*.host.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 180000,
    hookTimeout: 90000,
  },
});
