// Decides whether a page address belongs to the program's own files. The
// navigation filter, the capability table and both commands rely on it.
#ifndef NUVRA_HOST_LOCAL_ORIGIN_H_
#define NUVRA_HOST_LOCAL_ORIGIN_H_

#include <optional>
#include <string>
#include <string_view>

#include "host/platform/origin_forms.h"

namespace nuvra::host {

// The parts of an absolute URL that the origin checks look at. The scheme is
// lower-cased; the host is lower-cased only for http and https, as browsers do.
struct ParsedUrl {
  std::string scheme;
  std::string host;
};

// Parses "scheme://[userinfo@]host[:port][/path...]". Returns nothing for text
// that has no authority or a host that is empty or holds characters no host
// name may carry.
std::optional<ParsedUrl> ParseUrl(std::string_view url);

using platform::OriginForms;

// True for the embedded-file and local-file origins (custom-scheme form with
// host "localhost"; with kCustomSchemeAndWebHost also http/https with
// "<scheme>.localhost") and for blob: addresses created by the embedded-file
// origin in an accepted form. By default the forms of this build's shell.
bool is_local_origin(std::string_view url, OriginForms forms = platform::kShellOriginForms);

// The narrower test of the window frame command and the start-up script: the
// embedded-file origin only, in the accepted forms.
bool IsEmbeddedPageOrigin(std::string_view url, OriginForms forms = platform::kShellOriginForms);

}  // namespace nuvra::host

#endif  // NUVRA_HOST_LOCAL_ORIGIN_H_
