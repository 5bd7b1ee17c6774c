/*
 * Checks that a RecordMemo table computes a value once per record object, so that a state derived
 * by applyChanges reuses the values of the records it kept and recomputes only the ones it
 * replaced. It also checks that sweep drops entries whose records no state holds, but only once
 * the table has grown large enough. The title helper counts calls to its make function, so each
 * test can tell a cached read from a fresh computation.
 */
#include "core/kernel/record_memo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/kernel/state.h"

namespace nuvra::kernel {
namespace {

RecordPtr item(const std::string& id, const std::string& title) {
  return std::make_shared<const Json>(Json{{"id", id}, {"type", "item"}, {"title", title}});
}

// The replacement is a new object under the same id; its new address is what makes the memo miss.
Change rename(const std::string& id, const std::string& to) {
  return Change{ChangeKind::kRec, id, nullptr, item(id, to)};
}

// The title of a record through `table`, counting how often it is computed.
std::string title(RecordMemo::Table& table, const State& state, const std::string& id, int& computed) {
  const RecordPtr record = state.record(id);
  return *table.get<std::string>(record, [&] {
    ++computed;
    return std::make_shared<const std::string>(record->at("title").get<std::string>());
  });
}

TEST(RecordMemo, DerivedStatesRecomputeOnlyChangedRecords) {
  RecordMemo memo;
  RecordMemo::Table& table = memo.table("title");
  const StatePtr first = makeState({item("item:a", "A"), item("item:b", "B")});
  int computed = 0;
  EXPECT_EQ(title(table, *first, "item:a", computed), "A");
  EXPECT_EQ(title(table, *first, "item:b", computed), "B");
  ASSERT_EQ(computed, 2);

  const StatePtr second = applyChanges(first, {rename("item:b", "B2")});
  EXPECT_EQ(title(table, *second, "item:a", computed), "A");
  EXPECT_EQ(computed, 2) << "an unchanged record keeps its value";
  EXPECT_EQ(title(table, *second, "item:b", computed), "B2");
  EXPECT_EQ(computed, 3) << "a replaced record gets a new value";
  // `first` still holds the old item:b object, so its entry is alive and read without recomputing.
  EXPECT_EQ(title(table, *first, "item:b", computed), "B") << "the older state reads its own record";
  EXPECT_EQ(computed, 3);
  EXPECT_EQ(&memo.table("title"), &table);
  EXPECT_NE(&memo.table("other"), &table);
}

TEST(RecordMemo, SweepForgetsRecordsNoStateHolds) {
  RecordMemo memo;
  RecordMemo::Table& table = memo.table("title");
  StatePtr state = makeState({item("item:keep", "K")});
  int computed = 0;
  title(table, *state, "item:keep", computed);
  // Many short-lived versions of one record.
  for (int i = 0; i < 300; ++i) {
    state = applyChanges(state, {rename("item:x", "X" + std::to_string(i))});
    title(table, *state, "item:x", computed);
  }
  EXPECT_GT(table.size(), 2u);
  // With the few records this state holds, the threshold max(0, 2 * live + 64) is far below the
  // number of entries left by 300 versions, so the sweep runs and drops every expired one.
  table.sweep(state->recs().size());
  EXPECT_EQ(table.size(), 2u) << "the live versions of item:keep and item:x stay";
  const int before = computed;
  EXPECT_EQ(title(table, *state, "item:keep", computed), "K");
  EXPECT_EQ(title(table, *state, "item:x", computed), "X299");
  EXPECT_EQ(computed, before);
}

TEST(RecordMemo, SmallTablesAreNotSwept) {
  RecordMemo memo;
  RecordMemo::Table& table = memo.table("title");
  int computed = 0;
  {
    const StatePtr gone = makeState({item("item:gone", "G")});
    title(table, *gone, "item:gone", computed);
  }
  // The single entry is expired, but max(0, 2 * 1 + 64) = 66 is above a size of 1, so sweep
  // returns before scanning.
  table.sweep(1);
  EXPECT_EQ(table.size(), 1u) << "a sweep waits until the table has grown well past the live records";
}

}  // namespace
}  // namespace nuvra::kernel
