/*
 * Table-driven tests of the rank and date methods, run through the engine's request handler. Each
 * case builds a JSON request with `call` and runs it on a fresh Engine. It then checks either the
 * result against the expected JSON, or that the error code is invalid, optionally with its exact
 * message. Going through `handle` means the cases also cover parameter checks and error replies,
 * not only the date functions.
 */
#include <gtest/gtest.h>

#include "core/engine/engine.h"

namespace nuvra::engine {
namespace {

// Wraps the method and params in a request with a fixed id, passes its text to handle and parses
// the reply. `params` must be valid JSON text or Json::parse throws.
Json call(Engine& engine, const char* method, const char* params) {
  Json request = Json::object();
  request["id"] = 1;
  request["method"] = method;
  request["params"] = Json::parse(params);
  return Json::parse(engine.handle(request.dump()));
}

// A null result means the case expects an error. The message is checked only when one is given, so
// most error cases assert the code alone.
struct MethodCase {
  const char* method;
  const char* params;
  const char* result;  // JSON of the expected result, or nullptr for an error
  const char* message = nullptr;
};

class DatesMethods : public ::testing::TestWithParam<MethodCase> {};

TEST_P(DatesMethods, Answers) {
  // A new engine for each case keeps the cases independent of one another.
  Engine engine;
  const MethodCase& c = GetParam();
  const Json response = call(engine, c.method, c.params);
  if (c.result != nullptr) {
    ASSERT_TRUE(response.contains("result")) << response.dump();
    // The comparison is between parsed JSON values, so spacing in the expected text does not
    // matter.
    EXPECT_EQ(response["result"], Json::parse(c.result));
  } else {
    // An error reply must carry an error member. The dump is printed on failure to show what came
    // back.
    ASSERT_TRUE(response.contains("error")) << response.dump();
    EXPECT_EQ(response["error"]["code"], "invalid");
    if (c.message != nullptr) {
      EXPECT_EQ(response["error"]["message"], c.message);
    }
  }
}

// Some of the worked cases: parseDay picks "2026-03-01" when near is "2026-03-10", but
// "2027-03-01" without near. addMonths turns "2024-01-31" plus one month into "2024-02-29". A
// range name joining two named ranges with ".." fails. nearDay fails without ref. An n of 100000
// exceeds the key limit.
INSTANTIATE_TEST_SUITE_P(
    Table, DatesMethods,
    ::testing::Values(
        MethodCase{"rank.between", R"({})", R"("a0")"},
        MethodCase{"rank.between", R"({"lower":"a0","upper":"a1"})", R"("a0V")"},
        MethodCase{"rank.between", R"({"upper":"a0"})", R"("Zz")"},
        MethodCase{"rank.between", R"({"lower":"a0","upper":null})", R"("a1")"},
        MethodCase{"rank.between", R"({"lower":"b0"})", nullptr, "Invalid rank key"},
        MethodCase{"rank.nBetween", R"({"lower":"a0","upper":"a1","n":3})", R"(["a0G","a0V","a0l"])"},
        MethodCase{"rank.nBetween", R"({"n":0})", R"([])"},
        MethodCase{"rank.nBetween", R"({"n":100000})", nullptr},
        MethodCase{"rank.nBetween", R"({})", nullptr},
        MethodCase{"rank.valid", R"({"key":"a0V"})", "true"},
        MethodCase{"rank.valid", R"({"key":"a00"})", "false"},
        MethodCase{"rank.valid", R"({"key":5})", "false"},
        MethodCase{"dates.parseDay", R"({"text":"jutri","today":"2026-12-31"})", R"("2027-01-01")"},
        MethodCase{"dates.parseDay", R"({"text":"1. 3.","today":"2026-03-10","near":"2026-03-10"})", R"("2026-03-01")"},
        MethodCase{"dates.parseDay", R"({"text":"1. 3.","today":"2026-03-10"})", R"("2027-03-01")"},
        MethodCase{"dates.parseDay", R"({"text":"soon","today":"2026-03-10"})", "null"},
        MethodCase{"dates.parseDay", R"({"text":"jutri","today":"2026-02-30"})", nullptr},
        MethodCase{"dates.parseDay", R"({"text":"jutri"})", nullptr},
        MethodCase{"dates.parseTime", R"({"text":"9.30"})", R"("09:30")"},
        MethodCase{"dates.parseTime", R"({"text":"24:00"})", "null"},
        MethodCase{"dates.parseMonth", R"({"text":"dec","today":"2026-03-10"})", R"("2025-12")"},
        MethodCase{"dates.parseMonth", R"({"text":"13","today":"2026-03-10"})", "null"},
        MethodCase{"dates.addMonths", R"({"day":"2024-01-31","n":1})", R"("2024-02-29")"},
        MethodCase{"dates.addMonths", R"({"day":"2026-03-31","n":-1})", R"("2026-02-28")"},
        MethodCase{"dates.addMonths", R"({"day":"9999-12-31","n":1})", nullptr, "Date is out of range"},
        MethodCase{"dates.addMonths", R"({"day":"2026-03-31","n":"x"})", nullptr},
        MethodCase{"dates.range", R"({"name":"this-week","today":"2026-03-15"})", R"({"from":"2026-03-09","to":"2026-03-15"})"},
        MethodCase{"dates.range", R"({"name":"overdue","today":"2026-03-10"})", R"({"from":null,"to":"2026-03-09"})"},
        MethodCase{"dates.range", R"({"name":"..2026-03-31","today":"2026-03-10"})", R"({"from":null,"to":"2026-03-31"})"},
        MethodCase{"dates.range", R"({"name":"this-week..overdue","today":"2026-03-09"})", nullptr},
        MethodCase{"dates.range", R"({"name":"someday","today":"2026-03-10"})", nullptr},
        MethodCase{"dates.parseSpan", R"({"text":"1.10.-31.10.","today":"2026-06-15"})", R"({"from":"2026-10-01","to":"2026-10-31"})"},
        MethodCase{"dates.parseSpan", R"({"text":"31.10. – 1.10.","today":"2026-06-15"})", nullptr, "The first date is after the second."},
        MethodCase{"dates.parseSpan", R"({"text":"soon","today":"2026-06-15"})", nullptr, "Type one or two dates, like 1. 10. – 31. 10."},
        MethodCase{"dates.label", R"({"kind":"numeric","value":"2026-03-14","ref":"2026-03-10"})", R"("14. 3.")"},
        MethodCase{"dates.label", R"({"kind":"numeric","value":"2026-03-14"})", R"("14. 3. 2026")"},
        MethodCase{"dates.label", R"({"kind":"shortDay","value":"2026-03-14","ref":"2026-03-10"})", R"("Sat 14. 3.")"},
        MethodCase{"dates.label", R"({"kind":"dayRange","value":"2026-03-14","to":"2026-03-16","ref":"2027-01-01"})", R"("14.–16. 3. 2026")"},
        MethodCase{"dates.label", R"({"kind":"nearDay","value":"2026-03-07","ref":"2026-03-10"})", R"("Sat")"},
        MethodCase{"dates.label", R"({"kind":"dayTime","value":{"day":"2026-03-14","time":"14:00"},"ref":"2026-03-10"})", R"("Sat 14:00")"},
        MethodCase{"dates.label", R"({"kind":"dayTime","value":{"time":"14:00"},"ref":"2026-03-10"})", R"("14:00")"},
        MethodCase{"dates.label", R"({"kind":"month","value":"2025-12","ref":"2026-03-10"})", R"("Dec 2025")"},
        MethodCase{"dates.label", R"({"kind":"compactDay","value":"2026-03-14"})", R"("Sat 14 Mar")"},
        MethodCase{"dates.label", R"({"kind":"longDay","value":"2026-03-14"})", R"("Saturday, 14 March 2026")"},
        MethodCase{"dates.label", R"({"kind":"pastInstant","value":"2026-03-09 09:15","now":"2026-03-10T12:00:00"})", R"("yesterday 09:15")"},
        MethodCase{"dates.label", R"({"kind":"initials","value":"Yoxa Todo"})", R"("YT")"},
        MethodCase{"dates.label", R"({"kind":"duration","value":90})", R"("1,5 h")"},
        MethodCase{"dates.label", R"({"kind":"duration","value":-5})", nullptr},
        MethodCase{"dates.label", R"({"kind":"longDay","value":"2026-02-30"})", nullptr},
        MethodCase{"dates.label", R"({"kind":"month","value":"2026-13"})", nullptr},
        MethodCase{"dates.label", R"({"kind":"nearDay","value":"2026-03-07"})", nullptr},
        MethodCase{"dates.label", R"({"kind":"pastInstant","value":"2026-03-09T25:00","now":"2026-03-10T12:00:00"})", nullptr},
        MethodCase{"dates.label", R"({"kind":"fancy","value":"2026-03-14"})", nullptr, "Unknown label kind fancy"}));

}  // namespace
}  // namespace nuvra::engine
