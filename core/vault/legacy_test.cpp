/*
 * Tests the legacy reader through its public functions. It converts single items onto the default
 * document, runs a table of date-time strings through legacyInstantUtc, and checks the order of
 * refusal messages from checkLegacyDocument. The helpers build the smallest item the check
 * accepts, so each case changes one field to isolate one rule.
 */
#include "core/vault/legacy.h"

#include <gtest/gtest.h>

#include <string>

#include "core/kernel/op_error.h"

namespace nuvra::vault {
namespace {

// Every text field is present as a string, as the check requires. `updated` is a UTC instant, so
// results depend only on the offset passed in.
Json item(const std::string& id, const std::string& title, bool done) {
  return {{"id", id}, {"done", done}, {"title", title}, {"body", ""}, {"date", ""},
          {"end", ""}, {"folder", ""}, {"updated", "2026-03-14T10:30:00.000Z"}};
}

// Wraps items in the version-1 envelope that the check demands.
Json legacy(Json items) { return {{"version", 1}, {"items", std::move(items)}}; }

TEST(ConvertLegacy, ItemBecomesARecordWithATask) {
  Json milk = item("7", "Buy milk", true);
  milk["body"] = "2 litres";
  milk["date"] = "2026-03-15";
  Json converted = convertLegacyDocument(legacy({milk}), 60);
  const Json& record = converted["recs"].back();
  EXPECT_EQ(record["id"], "item:7");
  EXPECT_EQ(record["slug"], "buy-milk-7");
  EXPECT_EQ(record["title"], "Buy milk");
  // Offset 60 moves the stored 10:30 UTC to 11:30 local.
  EXPECT_EQ(record["created"], "2026-03-14T11:30:00");
  EXPECT_EQ(record["updated"], "2026-03-14T11:30:00");
  EXPECT_EQ(record["createdBy"], "manual");
  EXPECT_EQ(record["task"].dump(), R"({"status":"done","done":"2026-03-14T11:30:00","day":"2026-03-15"})");
  EXPECT_EQ(record["body"].dump(), R"({"folder":"folder:notes-inbox"})");
  EXPECT_EQ(converted["bodies"].dump(), R"([["item:7","2 litres"]])");
  // 17 means the default document holds 16 records and the legacy item adds one more.
  EXPECT_EQ(converted["recs"].size(), 17u);
}

TEST(ConvertLegacy, OpenItemWithoutBodyOrDay) {
  // Offset -300 takes 10:30 UTC back five hours, to 05:30 local.
  Json converted = convertLegacyDocument(legacy({item("a1", "Call Ana", false)}), -300);
  const Json& record = converted["recs"].back();
  // With no date, the task has no `day` key, and an open item's `done` is null.
  EXPECT_EQ(record["task"].dump(), R"({"status":"todo","done":null})");
  EXPECT_FALSE(record.contains("body"));
  EXPECT_EQ(record["updated"], "2026-03-14T05:30:00");
  EXPECT_EQ(converted["bodies"], Json::array());
}

struct InstantCase {
  const char* text;
  int offset;
  const char* utc;  // nullptr: not a date-time
};

class LegacyInstant : public ::testing::TestWithParam<InstantCase> {};

TEST_P(LegacyInstant, ReadsLikeJavaScript) {
  auto utc = legacyInstantUtc(GetParam().text, GetParam().offset);
  if (GetParam().utc == nullptr) {
    EXPECT_FALSE(utc.has_value()) << *utc;
  } else {
    ASSERT_TRUE(utc.has_value()) << GetParam().text;
    EXPECT_EQ(*utc, GetParam().utc);
  }
}

// Covers a fraction with Z, an explicit zone, local time without a zone, a bare date left
// unshifted, and a leap-day rollover into March. It also covers texts refused for an impossible
// day, hour 25, a space instead of T, a word, and empty input.
INSTANTIATE_TEST_SUITE_P(
    Table, LegacyInstant,
    ::testing::Values(InstantCase{"2026-03-14T10:30:00.000Z", 60, "2026-03-14T10:30:00"},
                      InstantCase{"2026-03-14T10:30:00Z", 60, "2026-03-14T10:30:00"},
                      InstantCase{"2026-03-14T00:30:00+02:00", 0, "2026-03-13T22:30:00"},
                      InstantCase{"2026-03-14T10:30", 60, "2026-03-14T09:30:00"},
                      InstantCase{"2026-03-14", 60, "2026-03-14T00:00:00"},
                      InstantCase{"2024-02-29T23:59:59.5-01:00", 0, "2024-03-01T00:59:59"},
                      InstantCase{"2026-02-30T10:00:00Z", 0, nullptr},
                      InstantCase{"2026-03-14T25:00:00Z", 0, nullptr},
                      InstantCase{"2026-03-14 10:30", 0, nullptr},
                      InstantCase{"yesterday", 0, nullptr},
                      InstantCase{"", 0, nullptr}));

// Returns the OpError message of the first refusal, or an empty string when the document passes.
std::string refusal(const Json& document) {
  try {
    checkLegacyDocument(document, "todo");
  } catch (const ops::OpError& e) {
    return e.message();
  }
  return "";
}

// Each case breaks one rule of an otherwise valid item, so the message shows which check caught
// it.
TEST(CheckLegacy, RefusalsInOrder) {
  EXPECT_EQ(refusal(legacy({item("1", "A", false)})), "");
  EXPECT_EQ(refusal(Json::array()), "Invalid vault");
  EXPECT_EQ(refusal({{"version", 2}, {"items", Json::array()}}), "Invalid vault");
  EXPECT_EQ(refusal({{"version", 1}}), "Invalid vault");
  // A repeated id is refused even though the second item is otherwise valid.
  EXPECT_EQ(refusal(legacy({item("1", "A", false), item("1", "B", false)})), "Invalid item");
  EXPECT_EQ(refusal(legacy({item("", "A", false)})), "Invalid item");
  Json undecided = item("1", "A", false);
  undecided["done"] = "no";
  EXPECT_EQ(refusal(legacy({undecided})), "Invalid item");
  Json numeric = item("1", "A", false);
  numeric["folder"] = 3;
  EXPECT_EQ(refusal(legacy({numeric})), "Invalid field");
  Json missing = item("1", "A", false);
  missing.erase("end");
  EXPECT_EQ(refusal(legacy({missing})), "Invalid field");
  // 1001 characters is one over the 1000 limit that applies to every field except body.
  Json longTitle = item("1", std::string(1001, 'x'), false);
  EXPECT_EQ(refusal(legacy({longTitle})), "Invalid field");
  // A whitespace-only title passes the field checks and is refused later as an item problem.
  EXPECT_EQ(refusal(legacy({item("1", " \t", false)})), "Invalid item");
  Json stale = item("1", "A", false);
  stale["updated"] = "soon";
  EXPECT_EQ(refusal(legacy({stale})), "Invalid item");
  Json badDay = item("1", "A", false);
  // Month 13 has the right shape but is not a real day.
  badDay["date"] = "2026-13-01";
  EXPECT_EQ(refusal(legacy({badDay})), "Invalid day");
}

}  // namespace
}  // namespace nuvra::vault
