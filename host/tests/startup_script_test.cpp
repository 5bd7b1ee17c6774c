/*
 * Checks the JavaScript produced by the startup-script builders by searching the returned text for
 * exact fragments and comparing their offsets. The titlebar and about scripts must bail out inside
 * frames and off the local origin before any mounting or data is written. App names and folders
 * are embedded as JSON, the about script stays pure ASCII, and an app name that cannot be encoded
 * throws. The bridge test keeps the page-visible host object separate from the channel that
 * reaches the native message handler.
 */
#include "host/startup_script.h"

#include <gtest/gtest.h>

#include <string>

namespace nuvra::host {
namespace {

TEST(StartupScriptTest, TitlebarScriptIsGuardedMountedAndBooted) {
  const std::string script = BuildTitlebarScript("Yoxa Todo");
  // Each fragment's offset is kept, so the assertions below can check both that it is present and
  // where it sits relative to the others.
  const size_t guard = script.find("if (window.top !== window) return;");
  const size_t origin = script.find("nuvraPage.protocol !== 'yoxa:' || nuvraPage.hostname !== 'localhost'");
  const size_t mount = script.find("function mountNuvraTitlebar(");
  const size_t boot = script.find("const boot = () => mountNuvraTitlebar({ appName: \"Yoxa Todo\", invoke: nuvraHostWindowInvoke });");
  const size_t rule = script.find("if (document.readyState === 'loading')");
  ASSERT_NE(guard, std::string::npos);
  // The origin test must compare protocol and hostname separately, so the joined host string must
  // never appear.
  EXPECT_EQ(script.find("yoxa.localhost"), std::string::npos);
  ASSERT_NE(origin, std::string::npos);
  ASSERT_NE(mount, std::string::npos);
  ASSERT_NE(boot, std::string::npos);
  ASSERT_NE(rule, std::string::npos);
  // The frame guard must run before mounting is even defined, and booting must come after mounting
  // and before the ready-state branch.
  EXPECT_LT(guard, mount);
  EXPECT_LT(mount, boot);
  EXPECT_LT(boot, rule);
  // The whole script must be one immediately invoked arrow function, so its early returns and
  // locals stay out of the page's global scope.
  EXPECT_EQ(script.substr(0, 8), "(() => {");
  EXPECT_EQ(script.substr(script.size() - 6), "})();\n");
}

TEST(StartupScriptTest, AboutScriptWritesVersionAndFolderAsGuardedAsciiJson) {
  struct Case {
    std::string folder;
    std::string written;
  };
  const Case cases[] = {
      {"/home/ana/.local/share/app.yoxa.todo", "\"dataFolder\":\"/home/ana/.local/share/app.yoxa.todo\""},
      // A quote, a closing script tag and a line separator stay inside the string.
      {"/tmp/a\"b</script>\xE2\x80\xA8" "c", "\"dataFolder\":\"/tmp/a\\\"b</script>\\u2028c\""},
      // Bytes that are not UTF-8 become replacement characters instead of failing.
      {"/tmp/\xFF", "\"dataFolder\":\"/tmp/\\ufffd\""},
  };
  for (const Case& c : cases) {
    // Every case is built with the same version, so the version and origin checks below apply to
    // each folder.
    const std::string script = BuildAboutScript("0.2.0", c.folder);
    EXPECT_NE(script.find(c.written), std::string::npos) << script;
    EXPECT_NE(script.find("\"version\":\"0.2.0\""), std::string::npos);
    // The origin check must appear earlier than the global name, so pages off the origin return
    // before the data is exposed.
    EXPECT_LT(script.find("nuvraPage.protocol !== 'yoxa:'"), script.find("__NUVRA_ABOUT__"));
    // Non-ASCII input must come out as escapes, so every byte of the script stays below 0x80.
    for (unsigned char byte : script) EXPECT_LT(byte, 0x80) << script;
  }
}

TEST(StartupScriptTest, AppNameIsWrittenAsJson) {
  const std::string script = BuildTitlebarScript("Quote \" and \\ back</script>");
  EXPECT_NE(script.find("appName: \"Quote \\\" and \\\\ back</script>\""), std::string::npos);
}

// Unlike the about folder, where bad bytes are replaced, a titlebar app name that is not UTF-8
// must throw a runtime_error with this exact message.
TEST(StartupScriptTest, UnwritableNameStopsWithStaticAppName) {
  try {
    BuildTitlebarScript(std::string("bad \xff utf-8"));
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "static app name");
  }
}

TEST(StartupScriptTest, BridgeDefinesTheHostObjectOnLocalPagesOnly) {
  const std::string bridge(BridgeScript());
  EXPECT_NE(bridge.find("'__NUVRA_HOST__'"), std::string::npos);
  EXPECT_NE(bridge.find("if (window.top !== window) return;"), std::string::npos);
  EXPECT_NE(bridge.find("protocol !== 'yoxa:' || hostname !== 'localhost'"), std::string::npos);
  EXPECT_EQ(bridge.find("yoxa.localhost"), std::string::npos);
  // The page's world never touches the message handler; only the channel does.
  EXPECT_EQ(bridge.find("messageHandlers"), std::string::npos);
  // The channel carries the same frame and origin guards as the bridge, since it is the only part
  // that may call the handler.
  const std::string channel(BridgeChannelScript());
  EXPECT_NE(channel.find("messageHandlers"), std::string::npos);
  EXPECT_NE(channel.find("if (window.top !== window) return;"), std::string::npos);
  EXPECT_NE(channel.find("protocol !== 'yoxa:' || hostname !== 'localhost'"), std::string::npos);
}

}  // namespace
}  // namespace nuvra::host
