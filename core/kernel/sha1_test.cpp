/*
 * Checks sha1Hex against known SHA-1 digests, including the empty string and a million 'a' bytes
 * that span many blocks. It also checks blobHash against Git blob ids, and that splitting input
 * across two updates gives the same digest as one update.
 */
#include "core/kernel/sha1.h"

#include <gtest/gtest.h>

namespace nuvra::kernel {
namespace {

TEST(Sha1, KnownDigests) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& [input, digest] : cases) EXPECT_EQ(sha1Hex(input), digest);
}

TEST(BlobHash, MatchesGit) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "e69de29bb2d1d6434b8b29ae775ad8c2e48c5391"},
      {"hello\n", "ce013625030ba8dba906f756967f9e9ca394464a"},
      {"test content\n", "d670460b4b4aece5915caf5c68d12f560a9fe3e4"},
  };
  for (const auto& [text, hash] : cases) EXPECT_EQ(blobHash(text), hash);
}

TEST(Sha1, SplitUpdatesEqualOneUpdate) {
  const std::string text(300, 'x');
  // The cuts cover an empty first update (0), the padding limit (55, 56), the edges of a block
  // (63, 64, 65) and a first part longer than several blocks (200).
  for (std::size_t cut : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 200u}) {
    Sha1 sha;
    sha.update(std::string_view(text).substr(0, cut));
    sha.update(std::string_view(text).substr(cut));
    Sha1 whole;
    whole.update(text);
    EXPECT_EQ(sha.finish(), whole.finish()) << cut;
  }
}

}  // namespace
}  // namespace nuvra::kernel
