// Values derived from one record alone, cached by the record object. Every
// state holding the same immutable record shares them, so a state derived by
// a change set recomputes them only for the records its changes replaced.
#ifndef NUVRA_KERNEL_RECORD_MEMO_H_
#define NUVRA_KERNEL_RECORD_MEMO_H_

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/kernel/record.h"

namespace nuvra::kernel {

class RecordMemo {
 public:
  // The values of one kind (one key), by record object.
  class Table {
   public:
    // The value for `record`; `make` (returning std::shared_ptr<const T>)
    // computes it on first use and must depend on the record alone. Not
    // thread-safe; the core is single-threaded.
    template <typename T, typename F>
    std::shared_ptr<const T> get(const RecordPtr& record, F&& make) {
      auto it = entries_.find(record.get());
      if (it == entries_.end()) {
        it = entries_.emplace(record.get(), Entry{record, make()}).first;
      } else if (it->second.record.expired()) {
        // A dead record's address taken by a new one.
        it->second = Entry{record, make()};
      }
      return std::static_pointer_cast<const T>(it->second.value);
    }

    // Forgets the values of records that no longer exist, once the table has
    // grown well past `live` records.
    void sweep(std::size_t live);

    std::size_t size() const { return entries_.size(); }

   private:
    // The entry does not keep its record alive: a record that no state holds
    // any more is forgotten at the next sweep.
    struct Entry {
      std::weak_ptr<const Json> record;
      std::shared_ptr<const void> value;
    };
    std::unordered_map<const Json*, Entry> entries_;
    std::size_t sweepAt_ = 0;
  };

  Table& table(const std::string& key) { return tables_[key]; }

 private:
  std::unordered_map<std::string, Table> tables_;
};

// The memo of the calling thread. Values never outlive the usefulness of
// their record: an entry whose record is gone is dropped at the next sweep.
RecordMemo& recordMemo();

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_RECORD_MEMO_H_
