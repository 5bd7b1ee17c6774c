/*
 * Serves request paths from a generated table of embedded files. It strips the query and fragment,
 * maps the root to index.html, finds the entry by exact path and returns its bytes. Brotli entries
 * are decompressed into a buffer of the recorded raw size. Content types come from the path's
 * extension.
 */
#include "host/embedded_files.h"

#include <brotli/decode.h>

#include <utility>

namespace nuvra::host {
namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

EmbeddedResponse Text(int status, std::string body) {
  return {status, "text/plain; charset=utf-8", std::move(body)};
}

}  // namespace

std::string ContentTypeFor(std::string_view path) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".svg", "image/svg+xml"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
  };
  for (const auto& [extension, type] : kTypes) {
    // Checked in table order, and the first suffix match wins. "/app.mjs" is text/javascript,
    // while "/a.JS" falls to octet-stream because matching is case-sensitive.
    if (EndsWith(path, extension)) return std::string(type);
  }
  return "application/octet-stream";
}

EmbeddedResponse ServeEmbedded(std::string_view path, const generated::EmbeddedEntry* table,
                               size_t count) {
  // Cuts at whichever of ? or # comes first, so "/a.js?v=1#x" becomes "/a.js".
  const size_t cut = path.find_first_of("?#");
  if (cut != std::string_view::npos) path = path.substr(0, cut);
  if (path.empty() || path == "/") path = "/index.html";
  for (size_t i = 0; i < count; ++i) {
    const generated::EmbeddedEntry& entry = table[i];
    // A linear scan with an exact, case-sensitive comparison.
    if (path != entry.path) continue;
    std::string body;
    if (!entry.brotli) {
      body.assign(entry.data, entry.size);
    } else {
      // The buffer is exactly raw_size, so a stream that would decode to more makes the decoder
      // fail instead of writing past it. A shorter result is caught by the size check.
      body.resize(entry.raw_size);
      size_t decoded = body.size();
      const BrotliDecoderResult result = BrotliDecoderDecompress(
          entry.size, reinterpret_cast<const uint8_t*>(entry.data), &decoded,
          reinterpret_cast<uint8_t*>(body.data()));
      if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.raw_size) {
        return Text(500, "The embedded file " + std::string(path) + " is damaged");
      }
    }
    return {200, ContentTypeFor(path), std::move(body)};
  }
  return Text(404, "Not found: " + std::string(path));
}

EmbeddedResponse ServeEmbedded(std::string_view path) {
  return ServeEmbedded(path, generated::kEmbeddedEntries, generated::kEmbeddedEntryCount);
}

std::string_view ContentSecurityPolicy() { return generated::kContentSecurityPolicy; }

}  // namespace nuvra::host
