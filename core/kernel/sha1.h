// SHA-1 (FIPS 180-4) and the Git blob hash of a body text, computed by the
// core itself so state transitions can hash bodies synchronously.
#ifndef NUVRA_KERNEL_SHA1_H_
#define NUVRA_KERNEL_SHA1_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nuvra::kernel {

class Sha1 {
 public:
  Sha1();
  void update(std::string_view bytes);
  std::array<std::uint8_t, 20> finish();

 private:
  void block(const std::uint8_t* data);

  std::uint32_t h_[5];
  std::uint8_t pending_[64];
  std::size_t pendingSize_ = 0;
  std::uint64_t length_ = 0;
};

// 40 lower-case hex digits of the SHA-1 of `bytes`.
std::string sha1Hex(std::string_view bytes);

// The Git object identifier of `text` as a blob: SHA-1 over "blob ", the
// decimal byte length, a zero byte and the UTF-8 text.
std::string blobHash(std::string_view text);

}  // namespace nuvra::kernel

#endif  // NUVRA_KERNEL_SHA1_H_
