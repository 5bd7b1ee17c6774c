/*
 * Checks the window frame command end to end against a recording fake frame: each action's frame
 * calls and reported maximised state, which callers may drive the frame, how a platform failure is
 * passed back, and which arguments are refused at parse time. Every test goes through RunAction,
 * which parses the action name and runs the command with a counting reply.
 */
#include "host/window_command.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/command_args.h"
#include "test_doubles.h"

namespace nuvra::host {
namespace {

using testing_doubles::FakeFrame;

// The result is read as soon as RunWindowCommand returns, so the reply must already have fired;
// the count also catches a path that replies twice or never.
CommandResult RunAction(FakeFrame& frame, const Caller& caller, const std::string& action) {
  CommandResult result;
  int replies = 0;
  RunWindowCommand(frame, caller, ParseWindowAction(Json{{"action", action}}), [&](CommandResult r) {
    result = std::move(r);
    ++replies;
  });
  EXPECT_EQ(replies, 1);
  return result;
}

// The one caller every action test uses: label "main", the local index page, and an empty
// url_error so no read failure is signalled.
const Caller kMain{"main", "yoxa://localhost/index.html", ""};

// maximized_before seeds the fake, calls is the exact list of frame operations expected, and
// maximized_after is the value the reply must carry.
struct ActionCase {
  std::string action;
  bool maximized_before;
  std::vector<std::string> calls;
  bool maximized_after;
};

// gtest uses this to describe a failing parameter, so the two toggle-maximize cases can be told
// apart.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.action << (c.maximized_before ? " when maximised" : ""); }

class WindowActionTest : public ::testing::TestWithParam<ActionCase> {};

// The close case expects false, which comes from the command's own close path rather than a read
// of the fake.
TEST_P(WindowActionTest, PerformsActionAndReportsState) {
  const ActionCase& c = GetParam();
  FakeFrame frame;
  frame.maximized = c.maximized_before;
  const CommandResult result = RunAction(frame, kMain, c.action);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(frame.calls, c.calls);
  EXPECT_EQ(result.value, (Json{{"maximized", c.maximized_after}}));
}

// Toggle-maximize picks restore or maximise from the state before, e.g. maximised true gives
// {"restore"} and a reply of false; "state" touches nothing.
INSTANTIATE_TEST_SUITE_P(
    Actions, WindowActionTest,
    ::testing::Values(ActionCase{"state", true, {}, true},
                      ActionCase{"minimize", false, {"minimize"}, false},
                      ActionCase{"toggle-maximize", false, {"maximize"}, true},
                      ActionCase{"toggle-maximize", true, {"restore"}, false},
                      ActionCase{"close", false, {"destroy"}, false},
                      ActionCase{"drag", false, {"move"}, false},
                      ActionCase{"resize-north", false, {"resize north"}, false},
                      ActionCase{"resize-south", false, {"resize south"}, false},
                      ActionCase{"resize-east", false, {"resize east"}, false},
                      ActionCase{"resize-west", false, {"resize west"}, false},
                      ActionCase{"resize-north-east", false, {"resize north-east"}, false},
                      ActionCase{"resize-north-west", false, {"resize north-west"}, false},
                      ActionCase{"resize-south-east", false, {"resize south-east"}, false},
                      ActionCase{"resize-south-west", false, {"resize south-west"}, false}));

struct CallerCase {
  Caller caller;
  bool allowed;
};

// An empty page URL stands for a caller whose address could not be read.
void PrintTo(const CallerCase& c, std::ostream* os) { *os << c.caller.window_label << " at " << (c.caller.page_url.empty() ? "(unreadable)" : c.caller.page_url); }

class FrameCheckTest : public ::testing::TestWithParam<CallerCase> {};

// A refused caller must leave calls empty, proving the check runs before any frame operation.
TEST_P(FrameCheckTest, OnlyTheEmbeddedMainPageControlsTheFrame) {
  const CallerCase& c = GetParam();
  FakeFrame frame;
  const CommandResult result = RunAction(frame, c.caller, "toggle-maximize");
  EXPECT_EQ(result.ok, c.allowed) << c.caller.page_url;
  if (!c.allowed) {
    EXPECT_EQ(result.message, "Only the local main window can control its frame");
    EXPECT_TRUE(frame.calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Callers, FrameCheckTest,
    ::testing::Values(CallerCase{{"main", "yoxa://localhost/index.html#/todos", ""}, true},
                      CallerCase{{"main", "http://yoxa.localhost/", ""}, false},
                      CallerCase{{"main", "https://yoxa.localhost:5173/index.html", ""}, false},
                      CallerCase{{"second", "yoxa://localhost/index.html", ""}, false},
                      CallerCase{{"Main", "yoxa://localhost/index.html", ""}, false},
                      CallerCase{{"main", "blob:yoxa://localhost/abc", ""}, false},
                      CallerCase{{"main", "yoxa-asset://localhost/x", ""}, false},
                      CallerCase{{"main", "https://yoxa-asset.localhost/x", ""}, false},
                      CallerCase{{"main", "https://example.com/", ""}, false},
                      CallerCase{{"main", "http://localhost:5173/", ""}, false},
                      CallerCase{{"main", "", "The page address could not be read"}, false}));

// The platform's error text must reach the caller verbatim, not wrapped in a generic message.
TEST(WindowCommandTest, PlatformFailureIsReportedWithItsText) {
  FakeFrame frame;
  frame.failure = "the window manager refused";
  const CommandResult result = RunAction(frame, kMain, "toggle-maximize");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "the window manager refused");
}

// Names are matched exactly, so "Close", a null value or a missing "action" key throw before
// RunWindowCommand runs.
TEST(WindowCommandTest, UnknownActionsAreRefusedBeforeTheBody) {
  for (const Json& args : {Json{{"action", "fullscreen"}}, Json{{"action", "Close"}}, Json{{"action", nullptr}},
                           Json{{"other", "close"}}}) {
    EXPECT_THROW(ParseWindowAction(args), ArgumentError) << args.dump();
  }
}

}  // namespace
}  // namespace nuvra::host
