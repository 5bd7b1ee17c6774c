/*
 * Decides whether an address belongs to the program's own origins by parsing it into a lower-cased
 * scheme and a host, then comparing both with the embedded-file and local-file scheme names from
 * the identity header. ParseUrl does the parsing, and both predicates use it. is_local_origin
 * first checks blob: prefixes as plain text, because such addresses have no authority that
 * ParseUrl could read. With kCustomSchemeAndWebHost, both tests also accept http and https with
 * the host "<scheme>.localhost".
 */
#include "host/local_origin.h"

#include <vector>

#include "host/identity.h"

namespace nuvra::host {
namespace {

// Lower-cases ASCII letters only; every other byte, including non-ASCII ones, passes through
// unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSchemeChar(char c, bool first) {
  const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Letters, digits, '-', '.', '_' and the brackets of an IPv6 literal; anything
// else (spaces, percent escapes, controls) makes the address unusable here.
bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '[' || c == ']' || c == ':';
}

bool IsWebScheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// Host under which a custom scheme appears in web form: "yoxa" gives "yoxa.localhost".
std::string OriginHost(std::string_view scheme) { return std::string(scheme) + ".localhost"; }

}  // namespace

std::optional<ParsedUrl> ParseUrl(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  ParsedUrl parsed;
  for (size_t i = 0; i < colon; ++i) {
    if (!IsSchemeChar(url[i], i == 0)) return std::nullopt;
    parsed.scheme.push_back(Lower(url[i]));
  }
  const bool web = IsWebScheme(parsed.scheme);
  std::string_view rest = url.substr(colon + 1);
  // Web schemes treat a backslash like a slash, so "http:\\host" has a host.
  auto is_slash = [web](char c) { return c == '/' || (web && c == '\\'); };
  if (rest.size() < 2 || !is_slash(rest[0]) || !is_slash(rest[1])) return std::nullopt;
  rest.remove_prefix(2);
  size_t end = 0;
  while (end < rest.size() && !is_slash(rest[end]) && rest[end] != '?' && rest[end] != '#') ++end;
  std::string_view authority = rest.substr(0, end);
  size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  // A bracketed IPv6 host keeps its brackets, and whatever follows the closing ']' is dropped.
  if (!host.empty() && host.front() == '[') {
    size_t close = host.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = host.substr(0, close + 1);
  } else {
    // The port must be all digits and may be empty: "localhost:" gives "localhost", while
    // "localhost:8a" is rejected.
    size_t port = host.find(':');
    if (port != std::string_view::npos) {
      for (char c : host.substr(port + 1)) {
        if (c < '0' || c > '9') return std::nullopt;
      }
      host = host.substr(0, port);
    }
  }
  if (host.empty()) return std::nullopt;
  for (char c : host) {
    if (!IsHostChar(c)) return std::nullopt;
    parsed.host.push_back(web ? Lower(c) : c);
  }
  return parsed;
}

bool IsEmbeddedPageOrigin(std::string_view url, OriginForms forms) {
  const std::optional<ParsedUrl> parsed = ParseUrl(url);
  if (!parsed) return false;
  // The custom scheme counts only with the exact host "localhost"; its web form counts only when
  // the caller's forms allow it.
  if (parsed->scheme == kEmbeddedScheme) return parsed->host == "localhost";
  return forms == OriginForms::kCustomSchemeAndWebHost && IsWebScheme(parsed->scheme) &&
         parsed->host == OriginHost(kEmbeddedScheme);
}

bool is_local_origin(std::string_view url, OriginForms forms) {
  const bool web_forms = forms == OriginForms::kCustomSchemeAndWebHost;
  const std::string embedded = kEmbeddedScheme;
  const std::string web_host = OriginHost(kEmbeddedScheme);
  // Blob addresses are matched as plain prefixes before parsing, because "blob:" has no "//"
  // authority and ParseUrl would reject it.
  std::vector<std::string> blob_prefixes = {"blob:" + embedded + "://localhost/"};
  if (web_forms) {
    blob_prefixes.push_back("blob:http://" + web_host + "/");
    blob_prefixes.push_back("blob:https://" + web_host + "/");
  }
  for (const std::string& prefix : blob_prefixes) {
    // The comparison is exact and case-sensitive; substr clamps, so an address shorter than the
    // prefix simply fails to match.
    if (url.substr(0, prefix.size()) == prefix) return true;
  }
  const std::optional<ParsedUrl> parsed = ParseUrl(url);
  if (!parsed) return false;
  // Unlike IsEmbeddedPageOrigin, this test also accepts the local-file scheme and its web host.
  if (parsed->scheme == kEmbeddedScheme || parsed->scheme == kAssetScheme) {
    return parsed->host == "localhost";
  }
  return web_forms && IsWebScheme(parsed->scheme) &&
         (parsed->host == OriginHost(kEmbeddedScheme) || parsed->host == OriginHost(kAssetScheme));
}

}  // namespace nuvra::host
