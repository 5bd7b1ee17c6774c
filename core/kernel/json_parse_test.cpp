// The fast reader gives exactly what nlohmann's parser gives, or leaves the
// text to it.
#include "core/kernel/json_parse.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/kernel/json_text.h"

namespace nuvra::kernel {
namespace {

// Same value, same number kinds, same text.
void expectSame(const Json& a, const Json& b, const std::string& what) {
  // The type is asserted first because nlohmann's == counts numbers of different kinds as equal
  // when their values match. dump() then compares the written text as well.
  ASSERT_EQ(a.type(), b.type()) << what;
  EXPECT_EQ(a, b) << what;
  EXPECT_EQ(a.dump(), b.dump()) << what;
  // Recursing carries the type check to every nested value, since the checks above look only at
  // the top. For objects, the keys must also pair up in the same order.
  if (a.is_structured()) {
    auto ib = b.begin();
    for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
      if (a.is_object()) ASSERT_EQ(ia.key(), ib.key()) << what;
      expectSame(*ia, *ib, what);
    }
  }
}

// Wherever the reader answers, nlohmann agrees; wherever nlohmann refuses,
// the reader leaves the text to it.
void expectAgrees(const std::string& text) {
  const std::optional<Json> fast = parseJsonFast(text);
  // Parsed without exceptions, a refused text comes back discarded.
  const Json full = Json::parse(text, nullptr, false);
  if (full.is_discarded()) {
    EXPECT_FALSE(fast.has_value()) << text;
  } else if (fast) {
    expectSame(*fast, full, text);
  }
}

TEST(JsonParse, ReadsTheCommonFormsLikeNlohmann) {
  // Several numbers sit on the integer boundaries. 18446744073709551615 is the largest unsigned
  // 64-bit value and one more becomes a double. -9223372036854775808 is the smallest signed one
  // and one less becomes a double. expectSame therefore checks the number kinds as well as the
  // values.
  const std::vector<std::string> texts = {
      "0", "-0", "7", "-7", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
      "-9223372036854775809", "1.5", "-0.25", "1e3", "1E-3", "2.5e+10", "123456789012345678901234567890",
      "true", "false", "null", "\"\"", "\"plain\"", " \t\r\n[1, 2 ,3 ] \n",
      R"("quote \" backslash \\ slash \/ \b\f\n\r\t")", R"("\u0041\u00e9\u4e2d\ud83d\ude00\u0000")",
      "\"čevapčiči Škoda 中文 😀\"", R"({"b":1,"a":[true,null,{"c":"d"}],"e":{}})", "[]", "{}", "[[[[]]]]",
      R"({"recs":[{"id":"item:1","type":"item","task":{"rank":"a0","done":null}}],"meta":{"rev":3}})",
  };
  for (const std::string& text : texts) {
    const std::optional<Json> fast = parseJsonFast(text);
    ASSERT_TRUE(fast.has_value()) << text;
    expectSame(*fast, Json::parse(text), text);
  }
}

TEST(JsonParse, LeavesWhatItIsNotSureOfToNlohmann) {
  // Each text is either malformed for both parsers or valid only by nlohmann's rules: a UTF-8 byte
  // order mark, a repeated key, or 300 levels of nesting.
  const std::vector<std::string> texts = {
      "", " ", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "[1 2]", "01", "1.", ".5", "+1", "1e", "1e999", "-1e999",
      "tru", "nul", "\"open", "\"bad \\x escape\"", "\"tab\there\"", "\"\\ud800\"", "\"\\udc00\"",
      "\"\\ud800\\u0041\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF5\x80\x80\x80\"", "\"\xE2\x82\"",
      "\xEF\xBB\xBF{}", "{\"a\":1,\"a\":2}", "[1] x", "{\"k\":1}{", std::string(300, '[') + std::string(300, ']'),
  };
  for (const std::string& text : texts) {
    EXPECT_FALSE(parseJsonFast(text).has_value()) << text;
    expectAgrees(text);
  }
  // The wrapper then answers exactly as nlohmann does, value or refusal.
  EXPECT_EQ(parseJson("{\"a\":1,\"a\":2}"), Json::parse("{\"a\":1,\"a\":2}"));
  // The byte order mark is read by nlohmann through the wrapper, not by the fast reader.
  EXPECT_EQ(parseJson("\xEF\xBB\xBF[1]"), Json::array({1}));
  EXPECT_TRUE(parseJson("[1,]", false).is_discarded());
  EXPECT_THROW(parseJson("[1,]"), Json::parse_error);
}

// Forty members take the object past 16, so the repeated key k7 has to be found through the hash
// set rather than the linear scan.
TEST(JsonParse, LargeObjectsFindRepeatedKeys) {
  std::string text = "{";
  // The text is left open after a trailing comma so each check can add its own last member.
  for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  EXPECT_TRUE(parseJsonFast(text + "\"last\":0}").has_value());
  EXPECT_FALSE(parseJsonFast(text + "\"k7\":0}").has_value());
  expectAgrees(text + "\"k7\":0}");
}

// One limit for every text: 256 levels are read, 257 are refused, whether
// the fast reader or the full parser would read it, and brackets inside
// strings do not count.
TEST(JsonParse, RefusesNestingDeeperThanTheLimit) {
  const auto nested = [](int levels, const std::string& inner) {
    return std::string(levels, '[') + inner + std::string(levels, ']');
  };
  EXPECT_EQ(parseJson(nested(kMaxJsonDepth, "1")), Json::parse(nested(kMaxJsonDepth, "1")));
  // 255 arrays around an object make exactly 256 levels. The repeated key sends the text to the
  // full parser, which still reads it because the limit is not passed.
  const std::string repeated = nested(kMaxJsonDepth - 1, R"({"a":1,"a":2})");  // left to the full parser
  EXPECT_EQ(parseJson(repeated), Json::parse(repeated));
  // A thousand brackets inside a string are text, not nesting.
  EXPECT_EQ(parseJson("[\"" + nested(1000, "") + "\"]"), Json::array({nested(1000, "")}));
  // The escaped quote inside the string does not end it, so the brackets after it are still not
  // counted.
  EXPECT_FALSE(nestsTooDeep(nested(kMaxJsonDepth, "\"[[\\\"[{\"")));
  // Every text here passes the limit. The fast reader flags only some of them itself, because a
  // repeated key or a run of braces stops it before the limit; tooDeepAt catches the rest,
  // malformed or not.
  const std::vector<std::string> deep = {
      nested(kMaxJsonDepth + 1, ""),
      nested(100000, ""),
      "{\"a\":1,\"a\":" + nested(100000, "") + "}",
      nested(100000, "1,"),
      std::string(100000, '{'),
      "{\"k\":" + std::string(kMaxJsonDepth, '{') + "}",
  };
  for (const std::string& text : deep) {
    EXPECT_TRUE(nestsTooDeep(text)) << text.substr(0, 40);
    EXPECT_FALSE(parseJsonFast(text).has_value());
    EXPECT_TRUE(parseJson(text, false).is_discarded());
    EXPECT_THROW(parseJson(text), Json::parse_error);
  }
  try {
    parseJson(nested(100000, ""));
  } catch (const Json::parse_error& e) {
    // The message carries the limit, 256, as refuseTooDeep writes it.
    EXPECT_NE(std::string(e.what()).find("nest deeper than 256 levels"), std::string::npos) << e.what();
  }
}

// Every single-byte change of a realistic text: the reader never answers
// differently from nlohmann.
TEST(JsonParse, AgreesWithNlohmannOnDamagedTexts) {
  // The base text is written by toJsonText, so it has the compact form the page stores.
  const std::string base = toJsonText(Json::parse(
      R"({"version":2,"recs":[{"id":"item:01","type":"item","title":"Kupi mleko \"danes\" – ž","task":{"rank":"a0","done":null,"estimate":15,"ratio":-1.25e-3}}],"bodies":[["item:01","# Notes\n\n- [ ] one\t\\two"]],"activity":[],"meta":{"rev":12},"prefs":{"theme":"dark"}})"));
  // The substitutes cover structure, escape letters, digits and number signs, literal starts,
  // whitespace, control bytes, and UTF-8 lead and continuation bytes.
  const std::string bytes = "{}[]\",:\\/u0123456789abcdefEe+-.tfn \t\n\x01\x7f\xC3\xA9\xF0\x9F\xED\xA0";
  // A fixed seed makes every run try the same damage.
  std::mt19937 random(5);
  for (std::size_t at = 0; at < base.size(); ++at) {
    for (int round = 0; round < 4; ++round) {
      std::string damaged = base;
      damaged[at] = bytes[random() % bytes.size()];
      expectAgrees(damaged);
      // Each position also tries the text cut off there and the text with that byte removed; the
      // cut-off prefix is the same in all four rounds.
      expectAgrees(base.substr(0, at));
      expectAgrees(damaged.substr(0, at) + damaged.substr(at + 1));
    }
  }
}

}  // namespace
}  // namespace nuvra::kernel
