/*
 * Tests the kernel state and the helpers that read it: how applyChanges shares untouched maps and
 * sets revisions, how makeState orders records, the persistent map against a plain reference, and
 * alias and slug lookup across derived states. It also covers folder chains, inbound links, unique
 * slugs and keys, key bases, structural JSON equality, item validation, facets, titles and the
 * state holder. Most tests build a state with makeState from JSON literals parsed by rec, then
 * check a table of inputs against expected answers. States are only ever derived through
 * applyChanges, so several checks also confirm that the older state reads exactly as before.
 */
#include "core/kernel/state.h"

#include <map>

#include <gtest/gtest.h>

#include "core/kernel/deep_equal.h"
#include "core/kernel/indexes.h"
#include "core/kernel/record.h"
#include "core/kernel/sha1.h"
#include "core/kernel/slugs.h"
#include "core/kernel/state_holder.h"
#include "core/kernel/op_error.h"

namespace nuvra::kernel {
namespace {

// Each call makes a new object, so two calls with the same text give records equal in content but
// different as pointers.
RecordPtr rec(const char* text) { return std::make_shared<const Json>(Json::parse(text)); }

// A null before stands for a created record and a null after for a removed one; the tests pass the
// record the state holds as before.
Change recChange(const std::string& id, RecordPtr before, RecordPtr after) {
  return Change{ChangeKind::kRec, id, std::move(before), std::move(after)};
}

// Body texts travel as JSON strings; a null pointer means no body, so a null after removes the
// body, while "" sets an empty one.
Change bodyChange(const std::string& id, const char* before, const char* after) {
  return Change{ChangeKind::kBody, id, before ? std::make_shared<const Json>(before) : nullptr,
                after ? std::make_shared<const Json>(after) : nullptr};
}

// The ids come in forEach order, which the tests below treat as the order in which keys were first
// inserted.
std::vector<std::string> idsOf(const RecordMap& map) {
  std::vector<std::string> out;
  map.forEach([&out](const std::string& id, const RecordPtr&) { out.push_back(id); });
  return out;
}

// With no changes and no rev the same pointer comes back; with rev 9 a new state is made that
// still holds the very same record and body maps, since nothing touched them.
TEST(ApplyChanges, EmptySetKeepsStateUnlessRevGiven) {
  const StatePtr state = makeState({rec(R"({"id":"todo:a","type":"item"})")}, {}, 4);
  EXPECT_EQ(applyChanges(state, {}), state);
  const StatePtr bumped = applyChanges(state, {}, 9);
  EXPECT_NE(bumped, state);
  EXPECT_EQ(bumped->rev(), 9);
  EXPECT_EQ(bumped->sharedRecs(), state->sharedRecs());
  EXPECT_EQ(bumped->sharedBodies(), state->sharedBodies());
}

// Both changes count, although the record ends up absent: rev goes from 0 to 1, and the key for
// types item and folder is the epoch, then ":2.0", meaning two item changes and no folder change.
// The old state's key still ends in ":0", so the counts are not shared and mutated.
TEST(ApplyChanges, CreateThenRemoveLeavesNothingButCountsBoth) {
  const StatePtr state = makeState();
  const RecordPtr todo = rec(R"({"id":"todo:a","type":"item"})");
  const StatePtr next =
      applyChanges(state, {recChange("todo:a", nullptr, todo), recChange("todo:a", todo, nullptr)});
  EXPECT_EQ(next->record("todo:a"), nullptr);
  EXPECT_EQ(next->rev(), 1);
  EXPECT_EQ(versionKey(*next, {"item", "folder"}),
            std::to_string(state->versions().epoch) + ":2.0");
  EXPECT_EQ(versionKey(*state, {"item"}), std::to_string(state->versions().epoch) + ":0");
}

TEST(ApplyChanges, TouchesOnlyChangedMapsAndKeepsOldStates) {
  const StatePtr state = makeState({rec(R"({"id":"a","type":"item","n":1})")}, {{"a", "x"}});
  // A record-only change copies the record map and keeps the body map object, and the old state
  // still reads n as 1.
  const StatePtr recOnly =
      applyChanges(state, {recChange("a", state->record("a"), rec(R"({"id":"a","type":"item","n":2})"))});
  EXPECT_EQ(recOnly->sharedBodies(), state->sharedBodies());
  EXPECT_NE(recOnly->sharedRecs(), state->sharedRecs());
  EXPECT_EQ((*state->record("a"))["n"], 1);
  EXPECT_EQ((*recOnly->record("a"))["n"], 2);
  // A body change copies only the body map and leaves the record change counts, and hence
  // versionKey, unchanged; the empty text is a real body with its own etag, computed on first
  // request.
  const StatePtr bodyOnly = applyChanges(state, {bodyChange("a", "x", "")});
  EXPECT_EQ(bodyOnly->sharedRecs(), state->sharedRecs());
  EXPECT_EQ(versionKey(*bodyOnly, {"item"}), versionKey(*state, {"item"}));
  EXPECT_EQ(*bodyOnly->etag("a"), "e69de29bb2d1d6434b8b29ae775ad8c2e48c5391");
  // A null after removes the body, so both body and etag read null, while the original state keeps
  // "x" and its hash.
  const StatePtr removed = applyChanges(bodyOnly, {bodyChange("a", "", nullptr)});
  EXPECT_EQ(removed->body("a"), nullptr);
  EXPECT_EQ(removed->etag("a"), nullptr);
  EXPECT_EQ(*state->body("a"), "x");
  EXPECT_EQ(*state->etag("a"), blobHash("x"));
}

TEST(MakeState, OrderAndReplacementInPlace) {
  // The second "b" replaces the first in place, so the order stays b then a rather than moving b
  // to the end, and b's value is the later one.
  const StatePtr state = makeState({rec(R"({"id":"b","v":1})"), rec(R"({"id":"a"})"),
                                    rec(R"({"id":"b","v":2})")});
  EXPECT_EQ(idsOf(state->recs()), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ((*state->record("b"))["v"], 2);
  // Every makeState call starts a new epoch, so two empty states still get different version keys.
  EXPECT_NE(makeState()->versions().epoch, makeState()->versions().epoch);
}

// The persistent map against a plain reference under many sets and erases,
// with copies taken along the way that must stay as they were.
TEST(PersistentMap, AgreesWithReferenceAndKeepsCopies) {
  RecordMap map;
  std::vector<std::pair<std::string, int>> reference;
  std::vector<std::pair<RecordMap, std::vector<std::pair<std::string, int>>>> snapshots;
  // A fixed seed keeps the run repeatable; the unsigned multiply wraps modulo 2^32.
  unsigned seed = 7;
  for (int step = 0; step < 4000; ++step) {
    seed = seed * 1103515245u + 12345u;
    // Bits from 8 up pick one of 300 keys, and bits from 20 up make roughly a third of the steps
    // erases.
    const std::string key = "k" + std::to_string((seed >> 8) % 300);
    const bool erase = ((seed >> 20) % 3) == 0;
    // The reference is a vector kept in first-insertion order, so comparing it with forEach also
    // checks the map's iteration order.
    auto it = std::find_if(reference.begin(), reference.end(),
                           [&key](const auto& e) { return e.first == key; });
    if (erase) {
      // erase must report whether the key was present, including for keys never set or already
      // erased.
      EXPECT_EQ(map.erase(key), it != reference.end());
      if (it != reference.end()) reference.erase(it);
    } else {
      map.set(key, std::make_shared<const Json>(step));
      if (it != reference.end()) {
        // Overwriting an existing key keeps its position, whereas a key erased and set again goes
        // to the end.
        it->second = step;
      } else {
        reference.emplace_back(key, step);
      }
    }
    // Snapshots are copies taken at steps 0, 500 and so on up to 3500; later sets and erases on
    // the map must not show in them.
    if (step % 500 == 0) snapshots.emplace_back(map, reference);
  }
  // The final state is checked as well, for nine snapshots in all.
  snapshots.emplace_back(map, reference);
  // Each copy is checked three ways: iteration order with values, size, and lookup of every
  // expected key.
  for (const auto& [copy, expected] : snapshots) {
    std::vector<std::pair<std::string, int>> seen;
    copy.forEach([&seen](const std::string& k, const RecordPtr& v) { seen.emplace_back(k, v->get<int>()); });
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(copy.size(), expected.size());
    for (const auto& [k, v] : expected) {
      ASSERT_NE(copy.find(k), nullptr) << k;
      EXPECT_EQ((*copy.find(k))->get<int>(), v);
    }
  }
}

TEST(Resolve, AdditionalIdentifiersAndSlugs) {
  // Both item:a and item:c list note:old, and item:a lists item:b, which is also a real record.
  const StatePtr state = makeState({
      rec(R"({"id":"item:a","type":"item","ids":["note:old","item:b"],"body":{"folder":"f","slug":"plan"}})"),
      rec(R"({"id":"item:b","type":"item","slug":"other"})"),
      rec(R"({"id":"item:c","type":"item","ids":["note:old"],"slug":"plan","body":{"folder":"f"}})"),
  });
  // An unknown name resolves to "", and the empty id to no record.
  EXPECT_EQ(resolveId(*state, "note:old"), "item:c");  // the later record wins
  EXPECT_EQ(resolveId(*state, "item:b"), "item:b");    // an existing record shadows ids
  EXPECT_EQ(resolveId(*state, "item:zzz"), "");
  EXPECT_EQ(resolveRecord(*state, ""), nullptr);
  // Both item:a and item:c answer to the slug "plan"; the expected answer is item:a, the earlier
  // record.
  EXPECT_EQ(stringField(*itemBySlug(*state, "plan"), "id"), "item:a");  // first wins
}

// After each change in a run, a derived state resolves aliases and slugs as a
// fresh state of the same records does, whether it kept its parent's index
// or built it again.
TEST(Aliases, ResolveAfterEachChangeAsAFreshState) {
  const auto change = [](const char* id, const char* before, const char* after) {
    return Change{ChangeKind::kRec, id, before ? rec(before) : nullptr, after ? rec(after) : nullptr};
  };
  const char* kA = R"({"id":"item:a","type":"item","ids":["note:old","item:b"],"body":{"slug":"plan"}})";
  const char* kB = R"({"id":"item:b","type":"item","task":{}})";
  const char* kC = R"({"id":"item:c","type":"item","body":{"slug":"plan"}})";
  // Each step applies to the state left by the step before, so every before text must match the
  // record as it stands at that point; item:b is removed and later added back, and item:t is
  // added, then edited, then removed.
  const struct {
    const char* name;
    ChangeSet changes;
  } steps[] = {
      {"a todo added", {change("item:t", nullptr, R"({"id":"item:t","type":"item","task":{}})")}},
      {"a listed name's record removed", {change("item:b", kB, nullptr)}},
      {"a listed name's record added", {change("item:b", nullptr, kB)}},
      {"a record lists a new name", {change("item:t", R"({"id":"item:t","type":"item","task":{}})",
                                            R"({"id":"item:t","type":"item","task":{},"ids":["note:old","note:x"]})")}},
      {"the first slug's note loses its body", {change("item:a", kA, R"({"id":"item:a","type":"item","ids":["note:old","item:b"]})")}},
      {"a todo edited", {change("item:b", kB, R"({"id":"item:b","type":"item","task":{"rank":"a1"}})")}},
      {"the holder removed", {change("item:t", R"({"id":"item:t","type":"item","task":{},"ids":["note:old","note:x"]})", nullptr)}},
  };
  // Starts from the three records kA, kB and kC.
  StatePtr state = makeState({rec(kA), rec(kB), rec(kC)});
  // Resolves five names and two slugs, writing "-" when no item has the slug, so each state gives
  // one comparable list.
  const auto answers = [](const State& s) {
    std::vector<std::string> out;
    for (const char* name : {"note:old", "note:x", "item:b", "item:t", "item:zzz"}) out.push_back(resolveId(s, name));
    for (const char* slug : {"plan", "none"}) {
      const RecordPtr found = itemBySlug(s, slug);
      out.push_back(found ? stringField(*found, "id") : "-");
    }
    return out;
  };
  // Its result is dropped; the call only makes the first state answer every query once before any
  // change is applied.
  answers(*state);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // Each derived state is compared with a state freshly built from the same records in the same
    // map order, so any drift in carried-over lookups shows as a difference.
    state = applyChanges(state, step.changes);
    std::vector<RecordPtr> records;
    state->recs().forEach([&records](const std::string&, const RecordPtr& record) { records.push_back(record); });
    EXPECT_EQ(answers(*state), answers(*makeState(records)));
  }
}

TEST(Folders, ChainEndsOnCyclesAndChildrenGroup) {
  // folder:x and folder:y name each other as parent, which forms a cycle.
  const StatePtr state = makeState({
      rec(R"({"id":"folder:root","type":"folder","parent":null,"dir":"root","role":"inbox"})"),
      rec(R"({"id":"folder:a","type":"folder","parent":"folder:root","dir":"a","title":"A"})"),
      rec(R"({"id":"folder:x","type":"folder","parent":"folder:y","dir":"x"})"),
      rec(R"({"id":"folder:y","type":"folder","parent":"folder:x","dir":"y"})"),
      rec(R"({"id":"person:me","type":"person","folder":"folder:a"})"),
      rec(R"({"id":"item:n","type":"item","body":{"folder":"folder:a"}})"),
      rec(R"({"id":"item:t","type":"item","task":{}})"),
  });
  // The path uses a folder's title when it has one and otherwise its dir, giving "root" then "A".
  EXPECT_EQ(folderPath(*state, "folder:a"), (std::vector<std::string>{"root", "A"}));
  // The cycle stops after the two folders instead of looping, and a record with no folder has an
  // empty chain.
  EXPECT_EQ(folderChain(*state, "folder:x").size(), 2u);
  EXPECT_EQ(folderChain(*state, "item:t").size(), 0u);
  // Both the person, through its folder field, and the note, through body.folder, count as
  // children of folder:a.
  EXPECT_EQ(children(*state, std::string("folder:a")).size(), 2u);
  ASSERT_EQ(children(*state, std::nullopt).size(), 1u);
  // The inbox role and the home folder for notes both lead to folder:root.
  EXPECT_EQ(stringField(*folderByRole(*state, "inbox"), "id"), "folder:root");
  EXPECT_EQ(stringField(*homeFolder(*state, "note"), "id"), "folder:root");
  // The same address on two calls shows that the type list is cached on the state and not rebuilt.
  EXPECT_EQ(&recordsOfType(*state, "folder"), &recordsOfType(*state, "folder"));  // cached
}

TEST(Inbound, ResolvesTargetsAndSkipsRepeats) {
  // person:old is an extra identifier of person:ana, and person:gone matches no record.
  const StatePtr state = makeState({
      rec(R"({"id":"person:ana","type":"person","ids":["person:old"],"org":"org:acme"})"),
      rec(R"({"id":"item:a","type":"item","links":{"people":["person:old","person:ana","person:gone"],"project":"project:p"}})"),
  });
  const InboundMap& map = inbound(*state);
  // person:old and person:ana both resolve to person:ana, so the repeat is dropped and only one
  // entry remains; rel joins the source type and the link key, while field gives the path inside
  // the record.
  ASSERT_EQ(map.at("person:ana").size(), 1u);
  EXPECT_EQ(map.at("person:ana")[0].rel, "item.people");
  EXPECT_EQ(map.at("person:ana")[0].field, "links.people");
  // A target that resolves to nothing is still listed under its own id.
  EXPECT_EQ(map.at("person:gone").size(), 1u);
  // A plain field such as org counts as a link too, with the person as the source.
  EXPECT_EQ(map.at("org:acme")[0].from, "person:ana");
  EXPECT_EQ(map.at("project:p")[0].rel, "item.project");
}

TEST(UniqueSlug, PicksFirstFreeInGroup) {
  const StatePtr state = makeState({
      rec(R"({"id":"project:a","type":"project","slug":"plan"})"),
      rec(R"({"id":"project:b","type":"project","slug":"plan-2"})"),
      rec(R"({"id":"person:a","type":"person","slug":"ana"})"),
      rec(R"({"id":"place:h","type":"place","slug":"home"})"),
      rec(R"({"id":"item:n","type":"item","slug":"x1","body":{"folder":"f","slug":"notes"}})"),
  });
  // Each row is type, wanted slug, own id and expected slug. plan and plan-2 are taken, so the
  // next free is plan-3; a record keeps its own slug; an org's "ana" clashes with a person's,
  // while a project's "home" does not clash with a place's, so slug groups span some types and not
  // others. Both body.slug and a top-level slug count for items, and an empty slug becomes
  // "untitled".
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases = {
      {"project", "plan", "", "plan-3"},
      {"project", "plan", "project:a", "plan"},
      {"org", "ana", "", "ana-2"},
      {"project", "home", "", "home"},
      {"place", "home", "", "home-2"},
      {"item", "notes", "", "notes-2"},
      {"item", "x1", "", "x1-2"},
      {"project", "", "", "untitled"},
  };
  for (const auto& [type, slug, self, expected] : cases) {
    EXPECT_EQ(uniqueSlug(*state, type, slug, self), expected) << type << " " << slug;
  }
}

TEST(UniqueKey, HandlesAndTagsIgnoreCase) {
  const StatePtr state = makeState({
      rec(R"({"id":"person:a","type":"person","handle":"Ana"})"),
      rec(R"({"id":"org:a","type":"org","handle":"ana-2"})"),
      rec(R"({"id":"project:h","type":"project","tag":"home"})"),
  });
  // Handles compare without regard to case, so "Ana" blocks "ana" and, with ana-2 taken, the next
  // free is ana-3. A suffix is added to the whole base, so ana-2 becomes ana-2-2. Handles and tags
  // are separate groups, and an empty base becomes "x".
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases = {
      {"handle", "ana", "", "ana-3"},
      {"handle", "ana", "person:a", "ana"},
      {"handle", "ana-2", "", "ana-2-2"},
      {"handle", "home", "", "home"},
      {"tag", "home", "", "home-2"},
      {"tag", "", "", "x"},
  };
  for (const auto& [field, base, self, expected] : cases) {
    EXPECT_EQ(uniqueKey(*state, field, base, self), expected) << field << " " << base;
  }
}

TEST(KeyBase, FromTitles) {
  // These expect a lowercase first word for people and projects, trailing legal forms dropped for
  // orgs, words joined by "-", and letters with diacritics folded to plain ones.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"person", "Ana Novak", "ana"},
      {"org", "Acme d.o.o.", "acme"},
      {"org", "Big Data LLC", "big-data"},
      {"org", "Incredible Inc", "incredible"},
      {"project", "Garden shed", "garden"},
      {"person", "Željko", "zeljko"},
  };
  for (const auto& [type, title, base] : cases) EXPECT_EQ(keyBase(type, title), base) << title;
}

TEST(DeepEqual, StructuralComparison) {
  // The cases show key order ignored, arrays differing from objects, a missing key differing from
  // an explicit null, array order mattering, 1 equal to 1.0, and null differing from an empty
  // object.
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {R"({"a":1,"b":[1,{"c":2}]})", R"({"b":[1,{"c":2}],"a":1})", true},
      {R"([1,2])", R"({"0":1,"1":2})", false},
      {R"({"a":1})", R"({"a":1,"b":null})", false},
      {R"([1,2])", R"([2,1])", false},
      {R"(1)", R"(1.0)", true},
      {R"(null)", R"({})", false},
      {R"("x")", R"("x")", true},
  };
  for (const auto& [a, b, equal] : cases) {
    EXPECT_EQ(deepEqual(Json::parse(a), Json::parse(b)), equal) << a << " " << b;
  }
  // After dropUndefined the key set to the undefined marker is gone, so the object equals one that
  // never had it.
  Json withUndefined = Json::parse(R"({"a":1})");
  withUndefined["b"] = undefinedJson();
  dropUndefined(withUndefined);
  EXPECT_TRUE(deepEqual(withUndefined, Json::parse(R"({"a":1})")));
}

TEST(ValidateItem, Messages) {
  // Each row is an item, the expected message and the expected field; an empty message means
  // validation must pass.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {R"({"id":"todo:a","type":"item","task":{}})", "An item needs a title", "title"},
      {R"({"id":"todo:a","type":"item","title":"T","reminders":[]})",
       "todo:a needs a body, task, time or reminder; remove it with item.delete", ""},
      {R"({"id":"todo:a","type":"item","title":"T","task":{"day":"2026-01-02"},"time":{"start":"x"}})",
       "todo:a has a time, so its task can't also hold a day", "day"},
      {R"({"id":"todo:a","type":"item","title":"T","reminders":[{"key":"r1"}]})", "", ""},
  };
  for (const auto& [item, message, field] : cases) {
    try {
      validateItem(Json::parse(item));
      // This is reached only when nothing was thrown, so it fails any row that expected an error.
      EXPECT_EQ(message, "") << item;
    } catch (const ops::OpError& e) {
      EXPECT_EQ(e.message(), message);
      // The field is optional on the error; a missing one is compared as "".
      EXPECT_EQ(e.field().value_or(""), field);
    }
  }
}

TEST(Facets, ViewTypeAndPrimaryFacet) {
  // The rows show body outranking task, task outranking time, and time outranking reminders; an
  // item with none of these views as "item" with no primary facet, and a non-item type ignores its
  // facets.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {R"({"type":"item","task":{},"body":{"folder":"f"}})", "note", "body"},
      {R"({"type":"item","task":{},"time":{}})", "todo", "task"},
      {R"({"type":"item","time":{},"reminders":[{"key":"a"}]})", "event", "time"},
      {R"({"type":"item","reminders":[],"links":{}})", "item", ""},
      {R"({"type":"person","task":{}})", "person", ""},
  };
  for (const auto& [text, view, primary] : cases) {
    const Json record = Json::parse(text);
    EXPECT_EQ(viewType(record), view) << text;
    EXPECT_EQ(primaryFacet(record), primary) << text;
  }
}

TEST(Titles, ShortNameActorAndDisplayTitle) {
  // A person's short name is the first word unless the title has "&" or ends in "Family"; an org
  // uses its short field when present; any other type keeps its full title.
  const std::vector<std::pair<std::string, std::string>> shortNames = {
      {R"({"type":"person","title":"Ana Novak"})", "Ana"},
      {R"({"type":"person","title":"Ana & Marko"})", "Ana & Marko"},
      {R"({"type":"person","title":"Novak Family"})", "Novak Family"},
      {R"({"type":"person","title":"Ana"})", "Ana"},
      {R"({"type":"org","title":"Acme d.o.o.","short":"Acme"})", "Acme"},
      {R"({"type":"org","title":"Acme d.o.o."})", "Acme d.o.o."},
      {R"({"type":"project","title":"Garden shed"})", "Garden shed"},
  };
  for (const auto& [text, name] : shortNames) {
    const Json record = Json::parse(text);
    EXPECT_EQ(shortName(&record), name) << text;
  }
  EXPECT_EQ(shortName(nullptr), "");
  // An empty device gives "@mac", "cli" gives a slash form, and the actor "rule" is kept as it is.
  EXPECT_EQ(actorName("mervo", ""), "mervo@mac");
  EXPECT_EQ(actorName("mervo", "desk"), "mervo@desk");
  EXPECT_EQ(actorName("mervo", "cli"), "mervo/cli");
  EXPECT_EQ(actorName("rule", "desk"), "rule");
  // A missing record reads "Deleted", a settings record with a null title reads "Settings", and an
  // empty title falls back to the slug.
  EXPECT_EQ(displayTitle(nullptr), "Deleted");
  const Json settings = Json::parse(R"({"type":"settings","title":null})");
  EXPECT_EQ(displayTitle(&settings), "Settings");
  const Json untitled = Json::parse(R"({"type":"item","title":"","slug":"s1"})");
  EXPECT_EQ(displayTitle(&untitled), "s1");
}

TEST(StateHolder, PublishesOnlyNewObjects) {
  // The default holder starts at version 0 with a fresh empty state; publishing that same object
  // again, or publishing next twice, does not bump the version.
  StateHolder holder;
  const StatePtr first = holder.state();
  EXPECT_FALSE(holder.publish(first));
  EXPECT_EQ(holder.version(), 0u);
  const StatePtr next = makeState();
  EXPECT_TRUE(holder.publish(next));
  EXPECT_FALSE(holder.publish(next));
  EXPECT_EQ(holder.version(), 1u);
  EXPECT_EQ(holder.state(), next);
}

}  // namespace
}  // namespace nuvra::kernel
