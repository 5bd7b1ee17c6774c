// The table of embedded files and the content policy, generated at build time
// from the page's build output by host/embed/embed_files.cpp.
#ifndef NUVRA_HOST_EMBEDDED_TABLE_H_
#define NUVRA_HOST_EMBEDDED_TABLE_H_

#include <cstddef>

namespace nuvra::host::generated {

struct EmbeddedEntry {
  const char* path;  // absolute, e.g. "/index.html"
  const char* data;
  size_t size;       // stored bytes
  size_t raw_size;   // bytes after decompression
  bool brotli;       // stored Brotli-compressed, else raw
};

extern const EmbeddedEntry kEmbeddedEntries[];
extern const size_t kEmbeddedEntryCount;
// The policy string of the meta element in the embedded index.html.
extern const char kContentSecurityPolicy[];

}  // namespace nuvra::host::generated

#endif  // NUVRA_HOST_EMBEDDED_TABLE_H_
