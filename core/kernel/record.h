// Records: open JSON objects named `type:suffix`. Record types and kinds, the
// item facets, the item invariants, actor names and title helpers.
#ifndef NUVRA_KERNEL_RECORD_H_
#define NUVRA_KERNEL_RECORD_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/kernel/json.h"

namespace nuvra::kernel {

// Records are shared and never changed once built.
using RecordPtr = std::shared_ptr<const Json>;

enum class TypeKind { kRecord, kPage, kSystem, kUnknown };

// A field value meaning "no such field" when passed to create or patch: the
// key is dropped (Json's `discarded` value stands in for undefined).
Json undefinedJson();
bool isUndefined(const Json& value);
// Removes every top-level key holding undefined.
void dropUndefined(Json& object);

// The kind of a record type: `page` for note, topic, person, org, place and
// project; `system` for folder and settings; `record` for the rest that the
// kernel knows; kUnknown for a type name it does not know.
TypeKind typeKind(std::string_view type);
bool isKnownType(std::string_view type);
bool isPageType(std::string_view type);

// `people` for person and org, the type itself otherwise.
std::string slugGroup(std::string_view type);

// The string field `key` of an object, or empty when absent or not a string.
std::string stringField(const Json& record, std::string_view key);

// Facets of an item: task, time, body, links, reminders. Only items have
// facets; an array facet counts only when non-empty; null counts as absent.
bool hasFacet(const Json& record, std::string_view facet);

// The first of body, task, time, reminders present, or empty.
std::string primaryFacet(const Json& item);

// note, todo or event by facet; otherwise the record's type.
std::string viewType(const Json& record);

// Whether the record counts as `type`: for todo, event and note whether it has
// the task, time or body facet; otherwise whether its type is that name.
bool isOfViewType(const Json& record, std::string_view type);

// A page type, or an item with a body: may hold a body text.
bool isPageOrBody(const Json& record);

// The body's title if present, else `title`, else empty.
std::string itemTitle(const Json& item);
// The body's slug if present, else `slug`.
std::string itemSlug(const Json& item);

// Throws OpError `invalid` when an item breaks an invariant: it needs a title;
// a body, task, time or reminder; and no task day beside a time.
void validateItem(const Json& item);

// The name written into createdBy, updatedBy and activity lines.
std::string actorName(std::string_view who, std::string_view device);

// A short name: an organisation's `short`, a person's first word (unless the
// title is a couple or a family), otherwise the title. Null gives empty.
std::string shortName(const Json* record);

// The title a record shows: "Deleted" for a missing record, else its
// non-empty `title`, else `fallback` (the type's own title rule, when it gives
// a non-empty text), else "Settings" for the settings record and a legacy
// todo's `text`, else its slug.
std::string displayTitle(const Json* record,
                         const std::function<std::string(const Json&)>& fallback = {});

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_RECORD_H_
