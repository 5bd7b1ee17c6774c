#include "core/kernel/json_parse.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace nuvra::kernel {
namespace {

// Bytes a JSON string holds as they are: printable ASCII but quote and backslash.
struct PlainTable {
  bool at[256];
  constexpr PlainTable() : at() {
    for (int c = 0x20; c < 0x80; ++c) at[c] = c != '"' && c != '\\';
  }
};
constexpr PlainTable kPlain;

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  // Set when the text was refused for nesting deeper than kMaxJsonDepth:
  // the part read so far is well-formed, so every parser would reach that
  // depth too.
  bool tooDeep() const { return tooDeep_; }
  std::size_t offset(std::string_view text) const { return static_cast<std::size_t>(p_ - text.data()); }

  bool document(Json& out) {
    space();
    if (!value(out, 0)) return false;
    space();
    return p_ == end_;
  }

 private:
  void space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        std::string text;
        if (!string(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't': out = true; return literal("true");
      case 'f': out = false; return literal("false");
      case 'n': out = nullptr; return literal("null");
      default: return number(out);
    }
  }

  bool object(Json& out, int depth) {
    if (depth > kMaxJsonDepth) {
      tooDeep_ = true;
      return false;
    }
    ++p_;
    // Members gather on a shared stack and move into an object of the right
    // size once it is complete.
    const std::size_t first = members_.size();
    std::unordered_set<std::string> seen;  // keys of a large object
    space();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      out = Json::object();
      return true;
    }
    while (true) {
      space();
      if (p_ == end_ || *p_ != '"') return false;
      std::string key;
      if (!string(key)) return false;
      // nlohmann keeps the first place of a repeated key and the last
      // value; such texts are left to it.
      const std::size_t count = members_.size() - first;
      if (count < 16) {
        for (std::size_t i = first; i < members_.size(); ++i) {
          if (members_[i].first == key) return false;
        }
      } else {
        if (seen.empty()) {
          for (std::size_t i = first; i < members_.size(); ++i) seen.insert(members_[i].first);
        }
        if (seen.count(key) != 0) return false;
      }
      space();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      space();
      // Read into a value of its own: nested objects grow the stack.
      Json item;
      if (!value(item, depth)) return false;
      if (!seen.empty()) seen.insert(key);
      members_.emplace_back(std::move(key), std::move(item));
      space();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return false;
      ++p_;
      out = Json::object();
      auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(out.get_ref<Json::object_t&>());
      members.reserve(members_.size() - first);
      for (std::size_t i = first; i < members_.size(); ++i) {
        members.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
      }
      members_.resize(first);
      return true;
    }
  }

  bool array(Json& out, int depth) {
    if (depth > kMaxJsonDepth) {
      tooDeep_ = true;
      return false;
    }
    ++p_;
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    space();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    while (true) {
      space();
      Json item;
      if (!value(item, depth)) return false;
      items.push_back(std::move(item));
      space();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return false;
      ++p_;
      return true;
    }
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool unit(unsigned& out) {
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex(p_[i]);
      if (digit < 0) return false;
      out = out * 16 + static_cast<unsigned>(digit);
    }
    p_ += 4;
    return true;
  }

  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // One well-formed UTF-8 sequence (RFC 3629) starting at p_, which is at
  // least 0x80; false for anything else.
  bool utf8() {
    const auto byte = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end_ - p_ < length) return false;
    if (byte(1) < low || byte(1) > high) return false;
    for (int i = 2; i < length; ++i) {
      if (byte(i) < 0x80 || byte(i) > 0xBF) return false;
    }
    p_ += length;
    return true;
  }

  bool string(std::string& out) {
    ++p_;  // the opening quote
    while (true) {
      const char* run = p_;
      while (true) {
        // Printable ASCII other than quote and backslash, four bytes at a
        // time while they last: long strings (a stored envelope's Base64,
        // a document inside a request) are almost all of it.
        while (end_ - p_ >= 4 && kPlain.at[static_cast<unsigned char>(p_[0])] &&
               kPlain.at[static_cast<unsigned char>(p_[1])] && kPlain.at[static_cast<unsigned char>(p_[2])] &&
               kPlain.at[static_cast<unsigned char>(p_[3])]) {
          p_ += 4;
        }
        while (p_ != end_ && kPlain.at[static_cast<unsigned char>(*p_)]) ++p_;
        if (p_ == end_ || *p_ == '"' || *p_ == '\\') break;
        if (static_cast<unsigned char>(*p_) < 0x80 || !utf8()) return false;  // a control character, or bad UTF-8
      }
      out.append(run, static_cast<std::size_t>(p_ - run));
      if (p_ == end_) return false;
      if (*p_ == '"') {
        ++p_;
        return true;
      }
      ++p_;  // the backslash
      if (p_ == end_) return false;
      const char escape = *p_++;
      switch (escape) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          if (!unit(code)) return false;
          if (code >= 0xDC00 && code <= 0xDFFF) return false;
          if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!unit(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, code);
          break;
        }
        default: return false;
      }
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  // The JSON number grammar; integers become unsigned (no sign) or signed
  // (minus) values and fall back to a double when they overflow, as in
  // nlohmann's lexer.
  bool number(Json& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !digit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
      integral = false;
      ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ != end_ && digit(*p_)) ++p_;
    }
    const std::string token(start, p_);
    char* stop = nullptr;
    errno = 0;
    if (integral && negative) {
      const long long value = std::strtoll(token.c_str(), &stop, 10);
      if (errno == 0 && stop == token.c_str() + token.size()) {
        out = static_cast<Json::number_integer_t>(value);
        return true;
      }
    } else if (integral) {
      const unsigned long long value = std::strtoull(token.c_str(), &stop, 10);
      if (errno == 0 && stop == token.c_str() + token.size()) {
        out = static_cast<Json::number_unsigned_t>(value);
        return true;
      }
    }
    errno = 0;
    const double value = std::strtod(token.c_str(), &stop);
    // nlohmann refuses a number too large for a double.
    if (stop != token.c_str() + token.size() || !std::isfinite(value)) return false;
    out = static_cast<Json::number_float_t>(value);
    return true;
  }

  const char* p_;
  const char* end_;
  bool tooDeep_ = false;
  std::vector<std::pair<std::string, Json>> members_;
};

// Refuses a text that nests too deep; `offset` is where the limit was passed.
Json refuseTooDeep(std::size_t offset, bool allowExceptions) {
  if (!allowExceptions) return Json(Json::value_t::discarded);
  throw Json::parse_error::create(
      101, offset + 1, "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels", nullptr);
}

// Where nesting first passes kMaxJsonDepth, if it does.
std::optional<std::size_t> tooDeepAt(std::string_view text) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace

bool nestsTooDeep(std::string_view text) { return tooDeepAt(text).has_value(); }

std::optional<Json> parseJsonFast(std::string_view text) {
  Json out;
  Reader reader(text);
  if (!reader.document(out)) return std::nullopt;
  return out;
}

Json parseJson(std::string_view text, bool allowExceptions) {
  Json out;
  Reader reader(text);
  if (reader.document(out)) return out;
  if (reader.tooDeep()) return refuseTooDeep(reader.offset(text), allowExceptions);
  // The full parser builds values of any depth; texts it would nest too deep
  // are refused before it starts.
  if (const std::optional<std::size_t> at = tooDeepAt(text)) return refuseTooDeep(*at, allowExceptions);
  return Json::parse(text, nullptr, allowExceptions);
}

}  // namespace nuvra::kernel
