/*
 * Reads operation arguments from JSON objects and measures text the way the page does. argMember
 * and argString treat absent, null and discarded members as missing, while hasArg counts a null
 * member as present. The text helpers decode UTF-8 to code points and count length in UTF-16
 * units.
 */
#include "core/ops/op_args.h"

#include "core/kernel/text/unicode.h"

namespace nuvra::ops {

const Json* argMember(const Json& object, std::string_view key) {
  // A non-object, including null, has no members.
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null() || it->is_discarded()) return nullptr;
  return &*it;
}

std::string argString(const Json& object, std::string_view key) {
  const Json* value = argMember(object, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

bool hasArg(const Json& object, std::string_view key) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  return it != object.end() && !it->is_discarded();
}

Json toastResult(const std::string& text, bool undo, const std::string& nav) {
  Json out = Json::object();
  out["toast"] = Json{{"text", text}, {"undo", undo}};
  if (!nav.empty()) out["nav"] = nav;
  return out;
}

std::string normalizeName(std::string_view name) {
  const std::u32string text = kernel::decodeUtf8(name);
  std::u32string out;
  bool space = false;
  for (char32_t c : text) {
    if (kernel::isJsWhiteSpace(c)) {
      // The pending space is set only after a kept character, so leading white space is dropped.
      // It is emitted only before the next kept character, so trailing white space is dropped too.
      // For example, "  a \t b " becomes "a b".
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(U' ');
    space = false;
    out.push_back(c);
  }
  return kernel::encodeUtf8(out);
}

std::size_t textLength(std::string_view text) {
  std::size_t units = 0;
  // A character outside the basic plane adds 2 units, so the count matches JavaScript string
  // length.
  for (char32_t c : kernel::decodeUtf8(text)) units += kernel::utf16Length(c);
  return units;
}

std::string cutText(std::string_view text, std::size_t units) {
  std::u32string out;
  std::size_t used = 0;
  for (char32_t c : kernel::decodeUtf8(text)) {
    // Cutting stops at the first character that would overflow, so a two-unit character is never
    // split. For example, cutting "a" plus an emoji to 2 units gives "a".
    if (used + kernel::utf16Length(c) > units) break;
    used += kernel::utf16Length(c);
    out.push_back(c);
  }
  return kernel::encodeUtf8(out);
}

}  // namespace nuvra::ops
