/*
 * Checks that ApplyScriptEngineSettings sets JSC_useOMGJIT to "false" when it is unset, and leaves
 * any value already set. SavedVariable restores the variable afterwards for the rest of the
 * process.
 */
#include "host/script_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace nuvra::host {
namespace {

// Restores one environment variable as the test found it.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    // Keeps the set/unset state apart from the value, because an unset variable and an empty one
    // are restored differently.
    if (const char* value = std::getenv(name)) value_ = value, set_ = true;
  }
  ~SavedVariable() {
    // Overwrites with the saved value, or removes the variable if it was not set at the start.
    if (set_) setenv(name_.c_str(), value_.c_str(), 1);
    else unsetenv(name_.c_str());
  }

 private:
  std::string name_, value_;
  bool set_ = false;
};

TEST(ScriptEngineTest, TurnsTheOptimisingWasmTierOffUnlessTheCallerChose) {
  SavedVariable saved("JSC_useOMGJIT");
  struct Case {
    const char* before;  // nullptr: not set
    const char* after;
  };
  // Rows in order: unset becomes "false", and "true" and "false" stay as set. Each row sets or
  // unsets the variable itself first.
  for (const Case& c : {Case{nullptr, "false"}, Case{"true", "true"}, Case{"false", "false"}}) {
    if (c.before) setenv("JSC_useOMGJIT", c.before, 1);
    else unsetenv("JSC_useOMGJIT");
    ApplyScriptEngineSettings();
    const char* now = std::getenv("JSC_useOMGJIT");
    // The variable must exist after the call in every row.
    ASSERT_NE(now, nullptr);
    EXPECT_STREQ(now, c.after) << "set before: " << (c.before ? c.before : "(none)");
  }
}

}  // namespace
}  // namespace nuvra::host
