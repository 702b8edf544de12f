#include "engine/io/JsonText.h"

#include <vector>

#include "engine/core/Registry.h"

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
    Fail(close == std::string::npos ? what : what.substr(close + 2));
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

}  // namespace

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
