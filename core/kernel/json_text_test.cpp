/*
 * Checks jsNumberText and toJsonText against the text JavaScript writes for the same values, using
 * one table of values and expected texts for each.
 */
#include "core/kernel/json_text.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace nuvra::kernel {
namespace {

TEST(JsNumberText, MatchesJavaScript) {
  // The cases sit on the layout boundaries. 1e21 and 1e-7 are the first to take the exponent form,
  // while 1e-6 and 123456789012345680000 are the last plain ones. 5e-324 and the largest double
  // check the shortest digits at the ends of the range.
  const std::vector<std::pair<double, std::string>> cases = {
      {2.0, "2"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.5, "1.5"},
      {-1.25, "-1.25"},
      {123456789012345680000.0, "123456789012345680000"},
      {1e21, "1e+21"},
      {1.5e22, "1.5e+22"},
      {1e-6, "0.000001"},
      {1e-7, "1e-7"},
      {1.234e-10, "1.234e-10"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {100, "100"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(jsNumberText(value), text) << text;
}

TEST(ToJsonText, MatchesJsonStringify) {
  Json ordered = Json::object();
  ordered["b"] = 1;
  ordered["a"] = Json::array({true, nullptr, 2.0, "x"});
  // The byte 0x7f and U+2028 are kept as they are, while a lone encoded surrogate becomes its
  // escape and a stray 0xFF becomes U+FFFD.
  const std::vector<std::pair<Json, std::string>> cases = {
      {ordered, R"({"b":1,"a":[true,null,2,"x"]})"},
      {Json::object(), "{}"},
      {Json::array(), "[]"},
      {Json("q\"b\\s/"), R"("q\"b\\s/")"},
      {Json("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
      {Json(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\""},
      {Json("čš€😀\u2028"), "\"čš€😀\u2028\""},
      {Json(std::string("\xED\xA0\x80")), R"("\ud800")"},
      {Json(std::string("a\xFF")), "\"a\xEF\xBF\xBD\""},
      {Json(-7), "-7"},
      {Json(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
      {Json(1e21), "1e+21"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(toJsonText(value), text) << text;
}

}  // namespace
}  // namespace nuvra::kernel
