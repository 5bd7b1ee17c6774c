/*
 * Validates an item's links patch and merges it into the current links; applyLinks is the only
 * entry point. Each key must be one of people, project, place, about or aboutAt. Record keys are
 * resolved and then checked by id group, and an about value starting with "mail:" is checked for
 * shape instead of looked up. aboutAt survives only while about names an item that has a
 * recording.
 */
#include "core/ops/link_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/kernel/ids.h"
#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/ops/op_args.h"
#include "core/kernel/op_error.h"

namespace nuvra::ops {
namespace {

// Accepts "mail:t_" followed by 16 to 64 characters, each a lowercase letter or a digit from 2 to
// 7. So a 16-letter tail passes, while a tail containing '1' or '8' fails.
bool isMailThread(const std::string& value) {
  static constexpr std::string_view kPrefix = "mail:t_";
  if (value.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  const std::size_t n = value.size() - kPrefix.size();
  if (n < 16 || n > 64) return false;
  for (std::size_t i = kPrefix.size(); i < value.size(); ++i) {
    const char c = value[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '2' && c <= '7'))) return false;
  }
  return true;
}

// The identifier a link value resolves to, checked against the key.
std::string linkTarget(const kernel::State& state, const std::string& key, const Json& value) {
  // Numbers are refused before lookup with a time-specific message.
  if (value.is_number()) invalid(key + " is not a time", key);
  // Only the about key may hold a mail thread, which is returned without any record lookup.
  if (key == "about" && value.is_string() && value.get_ref<const std::string&>().rfind("mail:", 0) == 0) {
    if (!isMailThread(value.get<std::string>())) invalid("Linked record not found", key);
    return value.get<std::string>();
  }
  const kernel::RecordPtr target =
      value.is_string() ? kernel::resolveRecord(state, value.get<std::string>()) : nullptr;
  if (!target) invalid("Linked record not found", key);
  const std::string id = kernel::stringField(*target, "id");
  const std::string group = kernel::idGroup(id);
  // about accepts any record that resolves; the other three keys require a matching id group.
  const bool fits = key == "people"    ? group == "person"
                    : key == "project" ? group == "project"
                    : key == "place"   ? group == "place"
                                       : true;
  if (!fits) invalid("That can't be the " + key, key);
  return id;
}

bool hasRecording(const kernel::State& state, const std::string& id) {
  const kernel::RecordPtr record = state.record(id);
  return record && kernel::stringField(*record, "type") == "item" &&
         argMember(*record, "recording") != nullptr;
}

}  // namespace

// Keys are processed in patch order. An undefined value leaves the key untouched, while null or an
// empty array removes it. The aboutAt rules are applied last, after all keys have merged.
Json applyLinks(const kernel::State& state, const Json& current, const Json& patch) {
  Json links = current.is_object() ? current : Json::object();
  if (!patch.is_object()) invalid("Links must be an object", "links");
  bool clearedAbout = false;
  for (const auto& [key, value] : patch.items()) {
    if (key != "people" && key != "project" && key != "place" && key != "about" &&
        key != "aboutAt") {
      invalid(key + " is not a link", key);
    }
    if (value.is_discarded()) continue;
    if (value.is_null() || (value.is_array() && value.empty())) {
      links.erase(key);
      if (key == "about") clearedAbout = true;
      continue;
    }
    if (key == "aboutAt") {
      // aboutAt must be a whole number of zero or more: 12 passes, while 12.5 and -1 are refused.
      if (!value.is_number() || value.get<double>() < 0 ||
          std::floor(value.get<double>()) != value.get<double>()) {
        invalid("Bad time in the recording", key);
      }
      links[key] = value;
      continue;
    }
    if (key == "people") {
      Json list = Json::array();
      // A single value is wrapped in a list. Duplicates are dropped after resolution, so an alias
      // and the id of the same person collapse into one entry, in first-seen order.
      const Json entries = value.is_array() ? value : Json::array({value});
      for (const Json& entry : entries) {
        const std::string id = linkTarget(state, key, entry);
        if (std::find(list.begin(), list.end(), Json(id)) == list.end()) list.push_back(id);
      }
      links[key] = list;
      continue;
    }
    // project, place and about take exactly one value.
    if (value.is_array()) invalid("Linked record not found", key);
    links[key] = linkTarget(state, key, value);
  }
  if (clearedAbout) links.erase("aboutAt");
  // aboutAt is checked only after the whole patch has merged, so it can arrive in the same patch
  // as its about.
  if (argMember(links, "aboutAt") != nullptr) {
    const std::string about = argString(links, "about");
    if (about.empty() || !hasRecording(state, about)) {
      // A time the caller sends is refused; one left over from an earlier
      // recording goes away with it.
      if (argMember(patch, "aboutAt") != nullptr) {
        invalid("A time only goes with a recording", "aboutAt");
      }
      links.erase("aboutAt");
    }
  }
  // Null tells callers to drop the links member entirely.
  if (links.empty()) return nullptr;
  return links;
}

}  // namespace nuvra::ops
