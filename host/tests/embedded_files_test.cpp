/*
 * Tests serving files from an embedded table, choosing the content type by extension, and the
 * page's content policy. A local three-entry table holds a Brotli-packed index, a plain script and
 * a damaged packed entry. ServeEmbedded is asked for paths against that table and compared on
 * status, type and body. Each entry gives the path, the stored bytes and their size, the unpacked
 * size, and a flag set on the packed entries. Separate tests read the built-in table and the exact
 * policy string.
 */
#include "host/embedded_files.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace nuvra::host {
namespace {

// Sizes the buffer to Brotli's worst case plus slack. BrotliEncoderCompress then rewrites `size`
// to the bytes actually written, and the string is cut to that length.
std::string Compress(const std::string& raw) {
  std::string out(BrotliEncoderMaxCompressedSize(raw.size()) + 16, '\0');
  size_t size = out.size();
  // EXPECT_TRUE rather than ASSERT_TRUE, because this helper returns a value and runs during
  // static initialisation.
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                    raw.size(), reinterpret_cast<const uint8_t*>(raw.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

const std::string kIndex = "<!doctype html><title>x</title>" + std::string(200, 'a');
// Built during static initialisation. This works because kIndex is declared above it in the same
// file, so kIndex is already built.
const std::string kPacked = Compress(kIndex);
const std::string kScript = "console.log(1)";
// The broken.css entry stores 7 bytes of non-Brotli text, flagged as packed and claiming 100
// unpacked bytes. Unpacking it must fail, which yields the 500 row.
const generated::EmbeddedEntry kTable[] = {
    {"/index.html", kPacked.data(), kPacked.size(), kIndex.size(), true},
    {"/assets/app.js", kScript.data(), kScript.size(), kScript.size(), false},
    {"/assets/broken.css", "garbage", 7, 100, true},
};

struct ServeCase {
  std::string path;
  int status;
  std::string content_type;
  std::string body;
};

void PrintTo(const ServeCase& c, std::ostream* os) { *os << (c.path.empty() ? "(empty)" : c.path); }

class ServeTest : public ::testing::TestWithParam<ServeCase> {};

TEST_P(ServeTest, AnswersRequestPath) {
  const ServeCase& c = GetParam();
  // The table size, 3, is passed explicitly along with the table.
  const EmbeddedResponse response = ServeEmbedded(c.path, kTable, 3);
  EXPECT_EQ(response.status, c.status);
  EXPECT_EQ(response.content_type, c.content_type);
  EXPECT_EQ(response.body, c.body);
}

// "", "/" and a path with a query and fragment all serve the index. "/../etc/passwd" is not
// resolved; it gets a 404 that echoes the path.
INSTANTIATE_TEST_SUITE_P(
    Paths, ServeTest,
    ::testing::Values(
        ServeCase{"/index.html", 200, "text/html; charset=utf-8", kIndex},
        ServeCase{"/", 200, "text/html; charset=utf-8", kIndex},
        ServeCase{"", 200, "text/html; charset=utf-8", kIndex},
        ServeCase{"/index.html?x=1#/todos", 200, "text/html; charset=utf-8", kIndex},
        ServeCase{"/assets/app.js", 200, "text/javascript; charset=utf-8", kScript},
        ServeCase{"/assets/missing.js", 404, "text/plain; charset=utf-8", "Not found: /assets/missing.js"},
        ServeCase{"/../etc/passwd", 404, "text/plain; charset=utf-8", "Not found: /../etc/passwd"},
        ServeCase{"/assets/broken.css", 500, "text/plain; charset=utf-8",
                  "The embedded file /assets/broken.css is damaged"}));

TEST(ContentTypeTest, ByExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"/a.html", "text/html; charset=utf-8"},    {"/a.js", "text/javascript; charset=utf-8"},
      {"/a.mjs", "text/javascript; charset=utf-8"}, {"/a.css", "text/css; charset=utf-8"},
      {"/a.png", "image/png"},                    {"/a.ico", "image/x-icon"},
      {"/a.svg", "image/svg+xml"},                {"/a.woff2", "font/woff2"},
      {"/a.txt", "text/plain; charset=utf-8"},    {"/a.wasm", "application/wasm"},
      {"/a.json", "application/json"},            {"/a.bin", "application/octet-stream"},
      {"/html", "application/octet-stream"},
  };
  // "/html" has no dot, so it falls through to application/octet-stream like an unknown extension.
  for (const auto& [path, type] : cases) EXPECT_EQ(ContentTypeFor(path), type) << path;
}

TEST(EmbeddedTableTest, ServesTheBuiltIndex) {
  // The default overload serves the table built into the program, whose index must carry a
  // Content-Security-Policy.
  const EmbeddedResponse response = ServeEmbedded("/index.html");
  EXPECT_EQ(response.status, 200);
  EXPECT_NE(response.body.find("Content-Security-Policy"), std::string::npos);
  EXPECT_EQ(ServeEmbedded("/no/such/file.js").status, 404);
}

TEST(ContentPolicyTest, IsThePageMetaPolicy) {
  // The expected policy is compared as a whole string, so any change to a directive or to their
  // order fails the test.
  EXPECT_EQ(ContentSecurityPolicy(),
            "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:; "
            "font-src 'self'; connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; "
            "frame-src 'none'");
}

}  // namespace
}  // namespace nuvra::host
