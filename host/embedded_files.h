// Looks up the files built into the program and answers a request path with
// the file's bytes and content type, or a plain 404.
#ifndef NUVRA_HOST_EMBEDDED_FILES_H_
#define NUVRA_HOST_EMBEDDED_FILES_H_

#include <string>
#include <string_view>

#include "host/embedded_table.h"

namespace nuvra::host {

struct EmbeddedResponse {
  int status = 200;
  std::string content_type;
  std::string body;
};

// The content type for a file path, by extension; unknown ones are
// "application/octet-stream".
std::string ContentTypeFor(std::string_view path);

// Looks `path` up in `table` ("/" means "/index.html"; query and fragment are
// ignored). A missing path, or a stored file that fails to decompress, gives a
// 404 / 500 text response rather than a crash.
EmbeddedResponse ServeEmbedded(std::string_view path, const generated::EmbeddedEntry* table,
                               size_t count);

// The same, over the table built into this program.
EmbeddedResponse ServeEmbedded(std::string_view path);

// The content security policy served with every response.
std::string_view ContentSecurityPolicy();

}  // namespace nuvra::host

#endif  // NUVRA_HOST_EMBEDDED_FILES_H_
