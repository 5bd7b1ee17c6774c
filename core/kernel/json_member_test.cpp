#include "core/kernel/json_member.h"

#include <string>

#include <gtest/gtest.h>

namespace nuvra::kernel {
namespace {

// memberOf agrees with the object's own lookup, including keys that share a
// length or a prefix with another, the empty key, keys holding a NUL byte and
// multi-byte UTF-8.
TEST(MemberOf, FindsWhatTheObjectsOwnLookupFinds) {
  Json object = Json::object();
  object["ab"] = 1;
  object["ba"] = 2;
  object["abc"] = 3;
  object[""] = 4;
  object[std::string("a\0b", 3)] = 5;
  object["čas"] = 6;
  object["n"] = nullptr;
  for (const std::string& key :
       {std::string("ab"), std::string("ba"), std::string("abc"), std::string(""), std::string("a\0b", 3),
        std::string("čas"), std::string("n"), std::string("a"), std::string("abcd"), std::string("bb"),
        std::string("a\0c", 3), std::string("cas")}) {
    const auto it = object.find(key);
    const Json* found = memberOf(object, key);
    if (it == object.end()) {
      EXPECT_EQ(found, nullptr) << key;
    } else {
      EXPECT_EQ(found, &*it) << key;
    }
  }
}

TEST(MemberOf, AnythingButAnObjectHasNoMembers) {
  for (const Json& value : {Json(nullptr), Json("ab"), Json(1), Json::array({"ab"}), Json::object()}) {
    EXPECT_EQ(memberOf(value, "ab"), nullptr) << value.dump();
  }
}

}  // namespace
}  // namespace nuvra::kernel
