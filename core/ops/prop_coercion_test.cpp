/*
 * Checks money parsing and property coercion against tables of inputs. The money table pins which
 * separator readings give cents and which give nullopt. The coercion table runs each case through
 * coerceProp against one small state and checks either the stored value or the refusal message and
 * field.
 */
#include "core/ops/prop_coercion.h"

#include <gtest/gtest.h>

#include "core/kernel/record.h"
#include "core/kernel/op_error.h"

namespace nuvra::ops {
namespace {

// One money-parsing expectation, where cents is nullopt when the text must be refused. The table
// holds three-digit groups such as "1.234" (123400) and "12,345" (refused) side by side.
struct MoneyCase {
  const char* text;
  std::optional<std::int64_t> cents;
};

class MoneyTextTest : public testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyTextTest, Parses) {
  EXPECT_EQ(parseMoneyText(GetParam().text), GetParam().cents) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyTextTest,
    testing::Values(MoneyCase{"1.234,56", 123456}, MoneyCase{"1,234.56", 123456},
                    MoneyCase{"1.234", 123400}, MoneyCase{"1.23", 123},
                    MoneyCase{"12,345", std::nullopt}, MoneyCase{"0.500", std::nullopt},
                    MoneyCase{"1.234.567", 123456700}, MoneyCase{"12,5", 1250},
                    MoneyCase{"-12 €", -1200}, MoneyCase{"\xE2\x88\x92" "3,40", -340},
                    MoneyCase{"1\xC2\xA0" "000,00 €", 100000}, MoneyCase{"0.123", std::nullopt},
                    MoneyCase{"12,3,4", std::nullopt}, MoneyCase{"1.2,3.4", std::nullopt},
                    MoneyCase{"12a", std::nullopt}, MoneyCase{"-", std::nullopt},
                    MoneyCase{"99999999999999999999", std::nullopt}, MoneyCase{"7", 700}));

// One coercion expectation: failure is null for accepted values, and a discarded stored value
// means the key should go away.
struct CoerceCase {
  const char* kind;
  Json value;
  Json stored;          // expected stored value when accepted
  const char* failure;  // expected message when refused
};

class CoercePropTest : public testing::TestWithParam<CoerceCase> {};

TEST_P(CoercePropTest, CoercesOrRefuses) {
  const CoerceCase& c = GetParam();
  // Each run builds a fresh registry and state, so no case can see changes left by another.
  const kernel::Registry registry = kernel::buildProductRegistry();
  // The org lets the relation cases find a valid target, the person is the wrong type for a
  // relation limited to orgs, and settings:main supplies the categories that the category select
  // offers.
  const kernel::StatePtr state = kernel::makeStateFromJson(Json::array(
      {Json{{"id", "org:acme"}, {"type", "org"}, {"title", "Acme"}},
       Json{{"id", "person:ana"}, {"type", "person"}, {"title", "Ana"}},
       Json{{"id", "settings:main"}, {"type", "settings"}, {"categories", {"Rent", "Other"}}}}));
  kernel::PropDef prop;
  prop.key = "field";
  prop.label = "Client";
  prop.kind = c.kind;
  prop.options = {"Active", "Done"};
  prop.to = {"org"};
  // The select-categories pseudo kind becomes a select whose options come from the settings
  // categories, which is why its refusal lists Rent, Other instead of the fixed Active, Done.
  if (std::string(c.kind) == "select-categories") {
    prop.kind = "select";
    prop.dynamicOptions = "categories";
  }
  try {
    // Today is fixed so that the relative word tomorrow has exactly one expected day.
    const Json stored = coerceProp(*state, registry, prop, c.value, "2026-03-10");
    EXPECT_EQ(c.failure, nullptr) << c.kind << " " << c.value.dump();
    // A discarded expected value is checked with isUndefined and not by equality, covering cases
    // such as tags made only of blanks and commas.
    if (c.stored.is_discarded()) {
      EXPECT_TRUE(kernel::isUndefined(stored));
    } else {
      EXPECT_EQ(stored, c.stored) << c.kind << " " << c.value.dump();
    }
  } catch (const OpError& e) {
    // ASSERT stops the case here, so an unexpected refusal is reported with its message and the
    // null failure is never compared.
    ASSERT_NE(c.failure, nullptr) << c.kind << " " << c.value.dump() << ": " << e.message();
    EXPECT_EQ(e.message(), c.failure);
    // Every refusal must name the property key as its field.
    EXPECT_EQ(e.field(), "field");
  }
}

const Json kUndefined = kernel::undefinedJson();

// Covers each kind once or twice. Examples: 12.345 money rounds to 1235 cents, "1e400" is refused
// as not a number, and text is cut from 10005 to 10000 characters.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CoercePropTest,
    testing::Values(
        CoerceCase{"money", 12.345, 1235, nullptr},
        CoerceCase{"money", "abc", nullptr, "Enter an amount like 1.234,56"},
        CoerceCase{"money", "", "", nullptr},
        CoerceCase{"number", "2,5", 2.5, nullptr},
        CoerceCase{"number", "12", 12, nullptr},
        CoerceCase{"number", "1e400", nullptr, "Enter a number"},
        CoerceCase{"date", "2026-04-01", "2026-04-01", nullptr},
        CoerceCase{"date", "2026-02-30", nullptr, "Enter a date like 23. 10. or fri"},
        CoerceCase{"date", "tomorrow", "2026-03-11", nullptr},
        CoerceCase{"time", "17:00", "17:00", nullptr},
        CoerceCase{"time", "25:00", nullptr, "Enter a time like 17:00"},
        CoerceCase{"bool", "yes", true, nullptr},
        CoerceCase{"bool", "no", false, nullptr},
        CoerceCase{"tags", " a, ,b ", Json::array({"a", "b"}), nullptr},
        CoerceCase{"tags", " , ", kUndefined, nullptr},
        CoerceCase{"select", "Done", "Done", nullptr},
        CoerceCase{"select", "Gone", nullptr, "Choose one of Active, Done"},
        CoerceCase{"select-categories", "Rent", "Rent", nullptr},
        CoerceCase{"select-categories", "Active", nullptr, "Choose one of Rent, Other"},
        CoerceCase{"relation", "org:acme", "org:acme", nullptr},
        CoerceCase{"relation", "org:none", nullptr, "Linked record not found"},
        CoerceCase{"relation", "person:ana", nullptr, "Person can't be a Client"},
        CoerceCase{"daterange", Json{{"from", "2026-03-01"}, {"to", "2026-03-05"}},
                   Json{{"from", "2026-03-01"}, {"to", "2026-03-05"}}, nullptr},
        CoerceCase{"daterange", Json{{"from", "2026-03-06"}, {"to", "2026-03-05"}}, nullptr,
                   "Enter a date range"},
        CoerceCase{"text", std::string(10005, 'x'), std::string(10000, 'x'), nullptr}));

}  // namespace
}  // namespace nuvra::ops
