// An insertion-ordered map from string keys to shared values whose copies
// share structure: copying costs a few hundred pointers, and changing one key
// copies only the chunk and index bucket that hold it.
#ifndef NUVRA_KERNEL_PERSISTENT_MAP_H_
#define NUVRA_KERNEL_PERSISTENT_MAP_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nuvra::kernel {

// V is a nullable handle (a shared_ptr); a null value is never stored.
// Iteration follows first insertion; setting an existing key keeps its place,
// erasing and setting it again moves it to the end. Not thread-safe: a chunk
// is changed in place only while no other copy refers to it.
template <typename V>
class PersistentMap {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  const V* find(std::string_view key) const {
    const Bucket* bucket = bucketFor(hashOf(key));
    if (bucket == nullptr) return nullptr;
    for (const auto& [k, pos] : *bucket) {
      if (k == key) return &slot(pos).value;
    }
    return nullptr;
  }

  bool contains(std::string_view key) const { return find(key) != nullptr; }

  void set(const std::string& key, V value) {
    const std::size_t hash = hashOf(key);
    if (const Bucket* bucket = bucketFor(hash)) {
      for (const auto& [k, pos] : *bucket) {
        if (k == key) {
          ownChunk(pos / kChunk)[pos % kChunk].value = std::move(value);
          return;
        }
      }
    }
    const auto pos = static_cast<std::uint32_t>(slots_);
    if (slots_ % kChunk == 0) {
      chunks_.push_back(std::make_shared<Chunk>());
      chunks_.back()->reserve(kChunk);
    }
    ownChunk(pos / kChunk).push_back(Slot{key, std::move(value)});
    ++slots_;
    ++size_;
    ownBucket(hash).emplace_back(key, pos);
  }

  // Returns whether the key was present.
  bool erase(std::string_view key) {
    const std::size_t hash = hashOf(key);
    const Bucket* found = bucketFor(hash);
    if (found == nullptr) return false;
    std::size_t at = 0;
    for (; at < found->size() && (*found)[at].first != key; ++at) {
    }
    if (at == found->size()) return false;
    const std::uint32_t pos = (*found)[at].second;
    Bucket& bucket = ownBucket(hash);
    bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(at));
    ownChunk(pos / kChunk)[pos % kChunk].value = V();
    --size_;
    if (slots_ - size_ > 64 && slots_ - size_ > size_) compact();
    return true;
  }

  // Calls fn(key, value) for every entry in order.
  template <typename F>
  void forEach(F&& fn) const {
    for (const auto& chunk : chunks_) {
      for (const Slot& s : *chunk) {
        if (s.value) fn(s.key, s.value);
      }
    }
  }

 private:
  static constexpr std::size_t kChunk = 64;
  static constexpr std::size_t kFan = 64;

  struct Slot {
    std::string key;
    V value;
  };
  using Chunk = std::vector<Slot>;
  using Bucket = std::vector<std::pair<std::string, std::uint32_t>>;
  using Node = std::vector<std::shared_ptr<Bucket>>;

  static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>()(key); }

  const Slot& slot(std::uint32_t pos) const { return (*chunks_[pos / kChunk])[pos % kChunk]; }

  const Bucket* bucketFor(std::size_t hash) const {
    if (index_.empty()) return nullptr;
    const auto& node = index_[hash % kFan];
    if (!node) return nullptr;
    return (*node)[(hash / kFan) % kFan].get();
  }

  Chunk& ownChunk(std::size_t i) {
    if (chunks_[i].use_count() > 1) chunks_[i] = std::make_shared<Chunk>(*chunks_[i]);
    return *chunks_[i];
  }

  Bucket& ownBucket(std::size_t hash) {
    if (index_.empty()) index_.resize(kFan);
    auto& node = index_[hash % kFan];
    if (!node) {
      node = std::make_shared<Node>(kFan);
    } else if (node.use_count() > 1) {
      node = std::make_shared<Node>(*node);
    }
    auto& bucket = (*node)[(hash / kFan) % kFan];
    if (!bucket) {
      bucket = std::make_shared<Bucket>();
    } else if (bucket.use_count() > 1) {
      bucket = std::make_shared<Bucket>(*bucket);
    }
    return *bucket;
  }

  // Drops the holes left by erased keys; positions change, so the index is
  // built again.
  void compact() {
    PersistentMap fresh;
    forEach([&fresh](const std::string& key, const V& value) { fresh.set(key, value); });
    *this = std::move(fresh);
  }

  std::vector<std::shared_ptr<Chunk>> chunks_;
  std::vector<std::shared_ptr<Node>> index_;
  std::size_t slots_ = 0;
  std::size_t size_ = 0;
};

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_PERSISTENT_MAP_H_
