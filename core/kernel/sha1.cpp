/*
 * Computes SHA-1 as a stream. update gathers input into 64-byte blocks, block folds each one into
 * the five chaining words h_, and finish feeds the padding and bit length through update before
 * reading h_ out big-endian. sha1Hex and blobHash are one-shot wrappers over a fresh Sha1, printed
 * with hex.
 */
#include "core/kernel/sha1.h"

#include <cstring>

namespace nuvra::kernel {
namespace {

// Called only with 1, 5 and 30, so neither shift reaches 32.
std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

std::string hex(const std::array<std::uint8_t, 20>& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(40);
  for (auto b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace

// The standard SHA-1 initial chaining values.
Sha1::Sha1() : h_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void Sha1::block(const std::uint8_t* data) {
  std::uint32_t w[80];
  // Each 32-bit word is read big-endian from four input bytes.
  for (int i = 0; i < 16; ++i) {
    w[i] = (std::uint32_t{data[4 * i]} << 24) | (std::uint32_t{data[4 * i + 1]} << 16) |
           (std::uint32_t{data[4 * i + 2]} << 8) | std::uint32_t{data[4 * i + 3]};
  }
  // Expands the 16 input words to the 80-word schedule, each rotated left by one.
  for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
  // Four groups of 20 rounds, each with its own mixing function and constant. The five working
  // words then rotate one place per round.
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const std::uint32_t t = rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = t;
  }
  h_[0] += a;
  h_[1] += b;
  h_[2] += c;
  h_[3] += d;
  h_[4] += e;
}

void Sha1::update(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t size = bytes.size();
  length_ += size;
  // First tops up a partly filled buffer. If it still holds fewer than 64 bytes, everything is
  // buffered and nothing is compressed yet.
  if (pendingSize_ > 0) {
    const std::size_t take = std::min(size, 64 - pendingSize_);
    std::memcpy(pending_ + pendingSize_, data, take);
    pendingSize_ += take;
    data += take;
    size -= take;
    if (pendingSize_ < 64) return;
    block(pending_);
    pendingSize_ = 0;
  }
  // Whole blocks are compressed straight from the caller's bytes without copying.
  while (size >= 64) {
    block(data);
    data += 64;
    size -= 64;
  }
  // The remainder, under 64 bytes, waits in pending_ for the next update or for finish.
  std::memcpy(pending_, data, size);
  pendingSize_ = size;
}

std::array<std::uint8_t, 20> Sha1::finish() {
  // The bit count is taken before padding, because the padding updates below also add to length_.
  const std::uint64_t bits = length_ * 8;
  const std::uint8_t pad = 0x80;
  update(std::string_view(reinterpret_cast<const char*>(&pad), 1));
  const char zero[64] = {};
  // Pads so that the 8 length bytes end a block. "abc" leaves 4 pending after 0x80, giving 52
  // zeros and 56 bytes in all. With 57 pending, 63 zeros are needed, since 57 + 63 = 120, and the
  // padding spills into one more block.
  const std::size_t fill = pendingSize_ <= 56 ? 56 - pendingSize_ : 120 - pendingSize_;
  update(std::string_view(zero, fill));
  std::uint8_t tail[8];
  // The message length in bits, most significant byte first.
  for (int i = 0; i < 8; ++i) tail[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  update(std::string_view(reinterpret_cast<const char*>(tail), 8));
  std::array<std::uint8_t, 20> digest{};
  for (int i = 0; i < 5; ++i) {
    digest[4 * i] = static_cast<std::uint8_t>(h_[i] >> 24);
    digest[4 * i + 1] = static_cast<std::uint8_t>(h_[i] >> 16);
    digest[4 * i + 2] = static_cast<std::uint8_t>(h_[i] >> 8);
    digest[4 * i + 3] = static_cast<std::uint8_t>(h_[i]);
  }
  return digest;
}

std::string sha1Hex(std::string_view bytes) {
  Sha1 sha;
  sha.update(bytes);
  return hex(sha.finish());
}

// For "hello\n" this hashes "blob 6", a NUL byte and then the text. The explicit length of 1 is
// needed because a bare "\0" literal would be read as an empty string.
std::string blobHash(std::string_view text) {
  Sha1 sha;
  const std::string header = "blob " + std::to_string(text.size());
  sha.update(header);
  sha.update(std::string_view("\0", 1));
  sha.update(text);
  return hex(sha.finish());
}

}  // namespace nuvra::kernel
