/*
 * Checks scanReferences on a table of texts, comparing each reference as its sign plus name in
 * text order. It also checks the byte start and length of a reference that follows a multi-byte
 * character.
 */
#include "core/todos/ref_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvra::todos {
namespace {

struct ScanCase {
  const char* text;
  std::vector<std::string> refs;  // "@name" or "#name"
};

class RefScannerTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(RefScannerTable, FindsMentionsAndTags) {
  std::vector<std::string> found;
  for (const InlineRef& ref : scanReferences(GetParam().text)) {
    found.push_back((ref.kind == RefKind::kMention ? "@" : "#") + ref.name);
  }
  EXPECT_EQ(found, GetParam().refs);
}

const ScanCase kCases[] = {
    {"Buy paint #home @landlord", {"#home", "@landlord"}},
    {"Ask @Ana-- and @Žan", {"@ana", "@žan"}},
    {"mail a@b.com x.@y &#z a/#w -#v", {}},
    {"##double @@twice", {}},
    {"#1st #a1 @1st", {"#a1", "@1st"}},
    {"see `#code @span` and #after", {"#after"}},
    {"``#one ` #two`` #three", {"#three"}},
    {"```\n#fenced @block\n```\n#out", {"#out"}},
    {"unclosed `#tick", {"#tick"}},
};
INSTANTIATE_TEST_SUITE_P(Table, RefScannerTable, ::testing::ValuesIn(kCases));

TEST(RefScanner, ReportsByteSpans) {
  const std::vector<InlineRef> refs = scanReferences("Čaj #home!");
  ASSERT_EQ(refs.size(), 1u);
  // Č takes two UTF-8 bytes, so Čaj and the space fill bytes 0 to 4 and # sits at byte 5; #home is
  // five bytes, the ! not included.
  EXPECT_EQ(refs[0].start, 5u);
  EXPECT_EQ(refs[0].length, 5u);
}

}  // namespace
}  // namespace nuvra::todos
