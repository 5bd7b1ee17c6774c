// The older helpers of the Chromium suites, kept for the files that import
// them here: the page server, the Chromium launch and a watched page now live
// in the shared fixture (fixture.ts), which new files use through
// `browserSuite()`.
export {
  announcement,
  CHROMIUM_ARGS,
  distDir,
  labDir,
  launchChromium,
  openWatchedPage,
  pagePolicy,
  serveDist,
  type StaticServer,
  type WatchedPage,
} from './fixture';
