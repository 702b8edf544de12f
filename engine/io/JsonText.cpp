#include "engine/io/JsonText.h"

#include <vector>

#include "engine/core/ReadContext.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Builds the document through the library's own builder while keeping track of where it is, so
// that a problem can name its JSON pointer; refuses deep nesting before it happens.
class TrackingSax {
 public:
  explicit TrackingSax(Json& root) : dom_(root, false) {}

  bool null() { return Value(dom_.null()); }
  bool boolean(bool v) { return Value(dom_.boolean(v)); }
  bool number_integer(Json::number_integer_t v) { return Value(dom_.number_integer(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Value(dom_.number_unsigned(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return Value(dom_.number_float(v, s)); }
  bool string(Json::string_t& v) { return Value(dom_.string(v)); }
  bool binary(Json::binary_t& v) { return Value(dom_.binary(v)); }
  bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
  bool key(Json::string_t& k) {
    frames_.back().key = k;
    frames_.back().hasKey = true;
    return dom_.key(k);
  }
  bool end_object() { return Close(dom_.end_object()); }
  bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
  bool end_array() { return Close(dom_.end_array()); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // The library's message less its error id ("[json.exception.parse_error.101] ").
    std::string what = e.what();
    size_t close = what.find("] ");
    // Its "last read" quotes the raw bytes, which may be anything.
    Fail(JsonText::Printable(close == std::string::npos ? what : what.substr(close + 2)));
    return false;
  }

  bool failed() const { return failed_; }
  const JsonText::Problem& problem() const { return problem_; }

 private:
  struct Frame {
    bool array = false;
    size_t count = 0;
    bool hasKey = false;
    std::string key;
  };

  std::string Pointer() const {
    std::string p;
    for (const auto& f : frames_) {
      if (f.array) p += "/" + std::to_string(f.count);
      else if (f.hasKey) p += "/" + ReadContext::Escape(f.key);
    }
    return p.empty() ? "/" : p;
  }
  void Fail(std::string reason) {
    if (failed_) return;
    failed_ = true;
    problem_ = {Pointer(), std::move(reason)};
  }
  bool Open(bool array) {
    if (frames_.size() >= size_t(JsonText::kMaxDepth)) {
      Fail("values are nested deeper than " + std::to_string(JsonText::kMaxDepth) + " levels");
      return false;
    }
    frames_.push_back({array, 0, false, {}});
    return true;
  }
  bool Close(bool ok) {
    frames_.pop_back();
    return Value(ok);
  }
  // A value is complete: the next one of its array has the next index, the next one of its
  // object has no key yet.
  bool Value(bool ok) {
    if (!frames_.empty()) {
      if (frames_.back().array) ++frames_.back().count;
      else frames_.back().hasKey = false;
    }
    return ok;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  std::vector<Frame> frames_;
  bool failed_ = false;
  JsonText::Problem problem_;
};

// The length of the well-formed UTF-8 character at the start of `s` (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF), or 0.
size_t CharacterLength(std::string_view s) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(0);
  if (b < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xbf;  // the range of the second byte
  if (b >= 0xc2 && b <= 0xdf) n = 2;
  else if (b >= 0xe0 && b <= 0xef) n = 3, lo = b == 0xe0 ? 0xa0 : 0x80, hi = b == 0xed ? 0x9f : 0xbf;
  else if (b >= 0xf0 && b <= 0xf4) n = 4, lo = b == 0xf0 ? 0x90 : 0x80, hi = b == 0xf4 ? 0x8f : 0xbf;
  else return 0;
  if (s.size() < n || byte(1) < lo || byte(1) > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  return n;
}

}  // namespace

std::string JsonText::Printable(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const unsigned char b = static_cast<unsigned char>(bytes.front());
    const size_t n = CharacterLength(bytes);
    if (n == 0 || (b < 0x20 && b != '\t') || b == 0x7f) {
      static const char* const kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
      bytes.remove_prefix(1);
      continue;
    }
    out.append(bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
  return out;
}

std::optional<Json> JsonText::Parse(std::string_view text, Problem& problem) {
  Json root;
  TrackingSax sax(root);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const std::exception& e) {
    // The builder was told not to throw; this is a last guard (allocation failure and the like).
    problem = {"/", e.what()};
    return std::nullopt;
  }
  if (ok && !sax.failed()) return root;
  problem = sax.failed() ? sax.problem() : Problem{"/", "the text is not valid JSON"};
  return std::nullopt;
}

}  // namespace engine
