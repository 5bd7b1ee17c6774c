// Build-time generator: turns the page's build output into a C++ table of
// embedded files (Brotli where it helps) plus the content policy read from
// index.html, or turns text files into C++ string constants.
//
//   yoxa-embed files <dist-dir> <out.cpp>
//   yoxa-embed text <out.cpp> <name>=<file>...
#include <brotli/encode.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// A C++ string literal holding `bytes` exactly; octal escapes keep it valid
// for any byte and quick to compile.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  size_t column = 0;
  for (unsigned char c : bytes) {
    if (column >= 120) {
      out += "\"\n    \"";
      column = 0;
    }
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out.push_back(static_cast<char>(c));
      column += 1;
    } else {
      const char digits[] = {'\\', static_cast<char>('0' + (c >> 6)),
                             static_cast<char>('0' + ((c >> 3) & 7)), static_cast<char>('0' + (c & 7))};
      out.append(digits, 4);
      column += 4;
    }
  }
  return out + "\"";
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string DecodeEntities(const std::string& text) {
  static const std::pair<std::string, std::string> kEntities[] = {
      {"&#39;", "'"}, {"&#x27;", "'"}, {"&apos;", "'"}, {"&quot;", "\""}, {"&#34;", "\""}, {"&amp;", "&"}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, plain] : kEntities) {
      if (text.compare(i, entity.size(), entity) == 0) {
        out += plain;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}

// The value of `name` in one tag's text, quoted with ' or ", or empty.
std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string lower = Lower(tag);
  for (size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
    const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(lower[at - 1]));
    size_t i = at + name.size();
    while (i < lower.size() && std::isspace(static_cast<unsigned char>(lower[i]))) ++i;
    if (!starts || i >= lower.size() || lower[i] != '=') continue;
    ++i;
    while (i < lower.size() && std::isspace(static_cast<unsigned char>(lower[i]))) ++i;
    if (i >= lower.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const size_t end = tag.find(tag[i], i + 1);
    if (end == std::string::npos) continue;
    return DecodeEntities(tag.substr(i + 1, end - i - 1));
  }
  return "";
}

std::string PolicyOf(const std::string& html) {
  const std::string lower = Lower(html);
  for (size_t at = lower.find("<meta"); at != std::string::npos; at = lower.find("<meta", at + 1)) {
    const size_t end = html.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = html.substr(at, end - at);
    if (Lower(Attribute(tag, "http-equiv")) == "content-security-policy") {
      return Attribute(tag, "content");
    }
  }
  return "";
}

std::string Compress(const std::string& raw) {
  std::string out(BrotliEncoderMaxCompressedSize(raw.size()) + 16, '\0');
  size_t size = out.size();
  const bool ok = BrotliEncoderCompress(
      BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
      reinterpret_cast<const uint8_t*>(raw.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  if (!ok) return "";
  out.resize(size);
  return out;
}

void WriteIfChanged(const fs::path& path, const std::string& text) {
  if (fs::exists(path) && ReadFile(path) == text) return;
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

int EmbedFiles(const fs::path& dist, const fs::path& output) {
  const fs::path index = dist / "index.html";
  if (!fs::exists(index)) throw std::runtime_error(dist.string() + " has no index.html");
  const std::string policy = PolicyOf(ReadFile(index));
  if (policy.empty()) {
    throw std::runtime_error(index.string() + " has no Content-Security-Policy meta element");
  }
  std::vector<std::string> paths;
  for (const auto& item : fs::recursive_directory_iterator(dist)) {
    if (item.is_regular_file()) paths.push_back(fs::relative(item.path(), dist).generic_string());
  }
  std::sort(paths.begin(), paths.end());
  std::string out =
      "// Generated from the page build output; do not edit.\n"
      "#include \"host/embedded_table.h\"\n\nnamespace nuvra::host::generated {\n\n";
  out += "const char kContentSecurityPolicy[] = " + Literal(policy) + ";\n\n";
  std::string rows;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string raw = ReadFile(dist / paths[i]);
    const std::string packed = Compress(raw);
    const bool brotli = !packed.empty() && packed.size() < raw.size();
    const std::string& stored = brotli ? packed : raw;
    out += "static const char kFile" + std::to_string(i) + "[] =\n    " + Literal(stored) + ";\n";
    rows += "    {" + Literal("/" + paths[i]) + ", kFile" + std::to_string(i) + ", " +
            std::to_string(stored.size()) + ", " + std::to_string(raw.size()) + ", " +
            (brotli ? "true" : "false") + "},\n";
  }
  out += "\nconst EmbeddedEntry kEmbeddedEntries[] = {\n" + rows + "};\n";
  out += "const size_t kEmbeddedEntryCount = " + std::to_string(paths.size()) + ";\n\n";
  out += "}  // namespace nuvra::host::generated\n";
  WriteIfChanged(output, out);
  return 0;
}

int EmbedText(const fs::path& output, const std::vector<std::string>& items) {
  std::string out =
      "// Generated from the host's script resources; do not edit.\n"
      "namespace nuvra::host::generated {\n\n";
  for (const std::string& item : items) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos) throw std::runtime_error("expected name=file, got " + item);
    out += "extern const char " + item.substr(0, eq) + "[] =\n    " +
           Literal(ReadFile(item.substr(eq + 1))) + ";\n";
  }
  out += "\n}  // namespace nuvra::host::generated\n";
  WriteIfChanged(output, out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "files") return EmbedFiles(args[1], args[2]);
    if (args.size() >= 2 && args[0] == "text") {
      return EmbedText(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    }
    std::cerr << "usage: yoxa-embed files <dist-dir> <out.cpp> | text <out.cpp> <name>=<file>...\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "yoxa-embed: " << error.what() << "\n";
    return 1;
  }
}
