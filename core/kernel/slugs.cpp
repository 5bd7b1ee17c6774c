/*
 * Finds free slugs and keys. Each function gathers the values already taken in the state into a
 * set, and firstFree keeps the base or appends -2, -3, ... until a value is free. keyBase derives
 * the starting text from a title: the whole title without company suffixes for an org, otherwise
 * the first word.
 */
#include "core/kernel/slugs.h"

#include <cctype>
#include <unordered_set>

#include "core/kernel/indexes.h"
#include "core/kernel/text/normalize.h"
#include "core/kernel/text/unicode.h"

namespace nuvra::kernel {
namespace {

std::string lowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// With taken {a, a-2} and base a, this gives a-3. The loop ends because taken is finite.
std::string firstFree(const std::unordered_set<std::string>& taken, const std::string& base) {
  if (taken.count(base) == 0) return base;
  for (int n = 2;; ++n) {
    std::string candidate = base + "-" + std::to_string(n);
    if (taken.count(candidate) == 0) return candidate;
  }
}

// Works on code points so whitespace beyond ASCII is recognised. A blank or empty title gives an
// empty word.
std::string firstWord(std::string_view title) {
  const std::u32string text = decodeUtf8(title);
  std::size_t i = 0;
  while (i < text.size() && isJsWhiteSpace(text[i])) ++i;
  std::size_t end = i;
  while (end < text.size() && !isJsWhiteSpace(text[end])) ++end;
  return encodeUtf8(std::u32string_view(text).substr(i, end - i));
}

// Bytes of 0x80 and above count as word characters, so a UTF-8 letter touching a suffix prevents
// its removal.
bool isWordChar(unsigned char c) { return std::isalnum(c) || c >= 0x80; }

// Removes company suffixes standing as words of their own.
std::string withoutCompanySuffixes(std::string_view title) {
  static const std::string_view kSuffixes[] = {"d.o.o.", "s.p.", "d.d.", "llc", "ltd", "inc"};
  const std::string lower = lowerAscii(std::string(title));
  std::string out;
  std::size_t i = 0;
  while (i < title.size()) {
    bool removed = false;
    // The check reads the lower-case copy, which keeps the byte offsets of title because
    // lowerAscii only changes single bytes.
    const bool startOk = i == 0 || !isWordChar(static_cast<unsigned char>(lower[i - 1]));
    if (startOk) {
      for (std::string_view suffix : kSuffixes) {
        if (lower.compare(i, suffix.size(), suffix) != 0) continue;
        const std::size_t end = i + suffix.size();
        // A suffix ending in a dot needs no boundary after it. "Incline Ltd" keeps "Inc" because
        // 'l' follows it, but drops "Ltd", giving "Incline ".
        const bool endOk = end >= lower.size() || !isWordChar(static_cast<unsigned char>(lower[end])) ||
                           suffix.back() == '.';
        if (!endOk) continue;
        i = end;
        removed = true;
        break;
      }
    }
    if (!removed) out += title[i++];
  }
  return out;
}

}  // namespace

std::string uniqueSlug(const State& state, std::string_view type, std::string_view slug,
                       std::string_view selfId) {
  const std::string group = slugGroup(type);
  std::unordered_set<std::string> taken;
  state.recs().forEach([&](const std::string& id, const RecordPtr& record) {
    // Excluding selfId lets a record keep its own slug. Only records in the same slug group are
    // counted.
    if (id == selfId || slugGroup(stringField(*record, "type")) != group) return;
    taken.insert(stringField(*record, "slug"));
    // Records with a body facet also reserve their item slug.
    if (hasFacet(*record, "body")) taken.insert(itemSlug(*record));
  });
  return firstFree(taken, slug.empty() ? std::string("untitled") : std::string(slug));
}

std::string uniqueKey(const State& state, std::string_view field, std::string_view base,
                      std::string_view selfId) {
  // Any field other than "handle" selects the tag check over projects and places.
  const bool handle = field == "handle";
  std::unordered_set<std::string> taken;
  static const std::string kHandleTypes[] = {"person", "org"};
  static const std::string kTagTypes[] = {"project", "place"};
  for (const std::string& type : handle ? kHandleTypes : kTagTypes) {
    for (const RecordPtr& record : recordsOfType(state, type)) {
      if (stringField(*record, "id") == selfId) continue;
      const std::string key = stringField(*record, handle ? "handle" : "tag");
      // Taken keys are stored in lower case; empty keys reserve nothing.
      if (!key.empty()) taken.insert(toLowerJs(std::string_view(key)));
    }
  }
  return firstFree(taken, base.empty() ? std::string("x") : std::string(base));
}

std::string keyBase(std::string_view type, std::string_view title) {
  // For a person, "Ana Novak" gives slugify("Ana").
  if (type == "org") return slugify(withoutCompanySuffixes(title));
  return slugify(firstWord(title));
}

}  // namespace nuvra::kernel
