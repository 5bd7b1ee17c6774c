#include "host/local_origin.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace nuvra::host {
namespace {

// Expectations for this build's shell (the custom scheme only) and for a
// shell that also maps the scheme onto http(s)://yoxa.localhost.
struct OriginCase {
  std::string url;
  bool local;         // is_local_origin
  bool embedded;      // IsEmbeddedPageOrigin
  bool web_local = local;
  bool web_embedded = embedded;
};

void PrintTo(const OriginCase& c, std::ostream* os) { *os << (c.url.empty() ? "(empty)" : c.url); }

class OriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(OriginTest, ClassifiesAddress) {
  const OriginCase& c = GetParam();
  EXPECT_EQ(is_local_origin(c.url), c.local) << c.url;
  EXPECT_EQ(IsEmbeddedPageOrigin(c.url), c.embedded) << c.url;
  EXPECT_EQ(is_local_origin(c.url, OriginForms::kCustomSchemeAndWebHost), c.web_local) << c.url;
  EXPECT_EQ(IsEmbeddedPageOrigin(c.url, OriginForms::kCustomSchemeAndWebHost), c.web_embedded) << c.url;
}

// WebKitGTK loads http(s)://yoxa.localhost from any loopback server, so that
// host is never ours here.
TEST(OriginTest, ThisShellServesTheCustomSchemeOnly) {
  EXPECT_EQ(platform::kShellOriginForms, OriginForms::kCustomScheme);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OriginTest,
    ::testing::Values(
        // Custom-scheme forms: host must be exactly "localhost"; port and path are not examined.
        OriginCase{"yoxa://localhost/index.html", true, true},
        OriginCase{"yoxa://localhost", true, true},
        OriginCase{"yoxa://localhost:8080/x?y#z", true, true},
        OriginCase{"YOXA://localhost/", true, true},
        OriginCase{"yoxa-asset://localhost/file.png", true, false},
        OriginCase{"yoxa://LOCALHOST/", false, false},
        OriginCase{"yoxa://localhost.evil.com/", false, false},
        OriginCase{"yoxa://other/", false, false},
        OriginCase{"yoxa-asset://example.com/", false, false},
        OriginCase{"yoxa:/localhost/index.html", false, false},
        // The http(s) forms of a web-host shell: a page from any loopback server here.
        OriginCase{"http://yoxa.localhost:8080/", false, false, true, true},
        OriginCase{"http://yoxa.localhost/index.html", false, false, true, true},
        OriginCase{"https://yoxa.localhost/", false, false, true, true},
        OriginCase{"https://yoxa.localhost:443/#/todos", false, false, true, true},
        OriginCase{"http://YOXA.localhost/", false, false, true, true},
        OriginCase{"http://yoxa-asset.localhost/a.png", false, false, true, false},
        OriginCase{"https://yoxa-asset.localhost/", false, false, true, false},
        OriginCase{"http://localhost:5173/", false, false},
        OriginCase{"http://localhost/", false, false},
        OriginCase{"https://yoxa.localhost.evil.com/", false, false},
        OriginCase{"https://evil.com/yoxa.localhost/", false, false},
        OriginCase{"https://evil.com\\@yoxa.localhost/", false, false},
        OriginCase{"https://user@yoxa.localhost/", false, false, true, true},
        OriginCase{"https://yoxa.localhost./", false, false},
        OriginCase{"https://yoxa%2elocalhost/", false, false},
        OriginCase{"ftp://yoxa.localhost/", false, false},
        OriginCase{"https://example.com/", false, false},
        // blob: addresses of the embedded-file origin, in each form.
        OriginCase{"blob:yoxa://localhost/3f1c-uuid", true, false},
        OriginCase{"blob:http://yoxa.localhost/3f1c-uuid", false, false, true, false},
        OriginCase{"blob:https://yoxa.localhost/3f1c-uuid", false, false, true, false},
        OriginCase{"blob:yoxa://localhost", false, false},
        OriginCase{"blob:yoxa-asset://localhost/3f1c", false, false},
        OriginCase{"blob:https://yoxa.localhost.evil.com/3f1c", false, false},
        OriginCase{"blob:https://example.com/3f1c", false, false},
        OriginCase{"BLOB:yoxa://localhost/3f1c", false, false},
        // Other addresses.
        OriginCase{"about:blank", false, false},
        OriginCase{"data:text/html,hello", false, false},
        OriginCase{"file:///home/user/index.html", false, false},
        OriginCase{"javascript:alert(1)", false, false},
        OriginCase{"", false, false},
        OriginCase{"localhost", false, false}));

}  // namespace
}  // namespace nuvra::host
