/*
 * Checks the host's capability gate and its command router against tables of cases.
 * CheckCapability gets a command name and a Caller built from a window label, a page address and a
 * reason. An empty optional result means the command is granted. Capabilities() must hold exactly
 * two entries, in a fixed order. RouteCommand runs with fresh reminder state, a fake clock, a fake
 * notifier and a fake frame, and must reply once. A refused call must leave the frame and the
 * notifier untouched.
 */
#include "host/capabilities.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/command_router.h"
#include "host/reminders/reminders.h"
#include "test_doubles.h"

namespace nuvra::host {
namespace {

// One row of the grant table: the command, the caller's window label and page address, and whether
// CheckCapability should grant it.
struct CapabilityCase {
  std::string command;
  std::string label;
  std::string url;
  bool granted;
};

// gtest calls PrintTo to name a parameter, so a failing row reads as "command from label at url".
void PrintTo(const CapabilityCase& c, std::ostream* os) { *os << c.command << " from " << c.label << " at " << c.url; }

class CapabilityTest : public ::testing::TestWithParam<CapabilityCase> {};

TEST_P(CapabilityTest, GrantsOnlyTheHostCommandsToTheLocalMainWindow) {
  const CapabilityCase& c = GetParam();
  // The third Caller field stays empty here. UnreadableAddressIsRefused uses it for the reason an
  // address could not be read.
  const Caller caller{c.label, c.url, ""};
  EXPECT_EQ(!CheckCapability(c.command, caller).has_value(), c.granted)
      << c.command << " from " << c.label << " at " << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CapabilityTest,
    ::testing::Values(
        CapabilityCase{"nuvra_window", "main", "yoxa://localhost/index.html", true},
        CapabilityCase{"nuvra_reminders", "main", "yoxa://localhost/index.html", true},
        CapabilityCase{"notification_is_permission_granted", "main", "yoxa://localhost/", true},
        CapabilityCase{"notification_is_permission_granted", "main", "https://yoxa.localhost/", false},
        CapabilityCase{"nuvra_reminders", "main", "blob:yoxa://localhost/abc", true},
        CapabilityCase{"nuvra_window", "other", "yoxa://localhost/index.html", false},
        CapabilityCase{"nuvra_reminders", "main", "http://localhost:5173/", false},
        CapabilityCase{"nuvra_window", "main", "https://example.com/", false},
        CapabilityCase{"notification_request_permission", "main", "yoxa://localhost/", false},
        CapabilityCase{"notification_notify", "main", "yoxa://localhost/", false},
        CapabilityCase{"window_close", "main", "yoxa://localhost/", false},
        CapabilityCase{"path_resolve", "main", "yoxa://localhost/", false},
        CapabilityCase{"", "main", "yoxa://localhost/", false}));

// An empty address with a reason in the third field is refused, even for a command the table
// grants.
TEST(CapabilityTest, UnreadableAddressIsRefused) {
  EXPECT_TRUE(CheckCapability("nuvra_window", Caller{"main", "", "no address"}).has_value());
}

// Checks the order as well as the count: the reminders capability comes before the window-frame
// one.
TEST(CapabilityTest, TableHoldsTheTwoLocalCapabilities) {
  const auto& table = Capabilities();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].identifier, "local-reminders");
  EXPECT_EQ(table[1].identifier, "local-window-frame");
}

struct RouteCase {
  std::string command;
  Json args;
  bool ok;
  // Only a prefix of the message is compared, so its tail can change without breaking the row.
  std::string message;  // the start of the message, when refused
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.command << " " << c.args.dump(); }

class RouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteTest, RoutesOrRefuses) {
  const RouteCase& c = GetParam();
  // Each row builds its own store and fakes, so no row sees state left by another.
  reminders::Reminders reminders;
  testing_doubles::FakeClock clock(1000);
  testing_doubles::FakeNotifier notifier;
  testing_doubles::FakeFrame frame;
  HostState state{reminders, clock, notifier};
  CommandResult result;
  int replies = 0;
  // The reply comes through the callback. Counting the calls catches a route that answers twice or
  // not at all.
  RouteCommand(c.command, c.args, Caller{"main", "yoxa://localhost/index.html", ""}, frame, state,
               [&](CommandResult r) {
                 result = std::move(r);
                 ++replies;
               });
  ASSERT_EQ(replies, 1);
  EXPECT_EQ(result.ok, c.ok) << result.message;
  if (!c.ok) {
    // Compares only the first c.message.size() characters of the reply.
    EXPECT_EQ(result.message.substr(0, c.message.size()), c.message);
    // A refused call must not have reached the window frame or shown a notification.
    EXPECT_TRUE(frame.calls.empty());
    EXPECT_TRUE(notifier.shown.empty());
  }
}

// The refused rows cover an unknown command, an unknown action, a missing or non-string action,
// and arguments that are an array instead of an object. For reminders they also cover entries that
// are a string, an entry with no "at", an id of 1.5, and an id of 4294967296 (2^32). The "test"
// action is accepted without an "entries" key.
INSTANTIATE_TEST_SUITE_P(
    Calls, RouteTest,
    ::testing::Values(
        RouteCase{"nuvra_window", Json{{"action", "state"}}, true, ""},
        RouteCase{"nuvra_reminders", Json{{"action", "status"}, {"entries", nullptr}}, true, ""},
        RouteCase{"notification_is_permission_granted", Json::object(), true, ""},
        RouteCase{"plugin:window|close", Json::object(), false, "The command \"plugin:window|close\" is not available"},
        RouteCase{"nuvra_window", Json{{"action", "fullscreen"}}, false,
                  "invalid argument `action` for command `nuvra_window`: unknown value `fullscreen`"},
        RouteCase{"nuvra_window", Json::object(), false, "invalid argument `action` for command `nuvra_window`: missing"},
        RouteCase{"nuvra_window", Json{{"action", 3}}, false, "invalid argument `action`"},
        RouteCase{"nuvra_window", Json::array(), false, "invalid arguments for command `nuvra_window`"},
        RouteCase{"nuvra_reminders", Json{{"action", "snooze"}}, false, "invalid argument `action` for command `nuvra_reminders`"},
        RouteCase{"nuvra_reminders", Json{{"action", "replace"}, {"entries", "soon"}}, false, "invalid argument `entries`"},
        RouteCase{"nuvra_reminders", Json{{"action", "replace"}, {"entries", Json::array({Json{{"id", 1}}})}}, false,
                  "invalid argument `entries`"},
        RouteCase{"nuvra_reminders", Json{{"action", "replace"}, {"entries", Json::array({Json{{"id", 1.5}, {"at", 5000}}})}},
                  false, "invalid argument `entries`"},
        RouteCase{"nuvra_reminders", Json{{"action", "replace"}, {"entries", Json::array({Json{{"id", 4294967296LL}, {"at", 5000}}})}},
                  false, "invalid argument `entries`"},
        RouteCase{"nuvra_reminders", Json{{"action", "test"}}, true, ""}));

}  // namespace
}  // namespace nuvra::host
