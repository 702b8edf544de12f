#pragma once
// Parsing the JSON text of the files the game reads (scenes, prefabs, the settings record, the
// preferences) under one rule: nothing in the text can throw out of the parser, overflow the
// stack of the code that walks the result, or pass a number no field could hold. A problem
// comes back as the JSON pointer of the value being read when it was found and the reason.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class JsonText {
 public:
  /// Arrays and objects nested deeper than this are refused (a scene's 200 object levels take
  /// about 400).
  static constexpr int kMaxDepth = 512;

  struct Problem {
    std::string pointer;  ///< "/" for the document itself
    std::string reason;
  };

  /// The parsed document, or none with `problem` set: a syntax error (with line and column), a
  /// number out of range (1e400, a 400-digit integer), nesting past kMaxDepth.
  static std::optional<nlohmann::json> Parse(std::string_view text, Problem& problem);

  /// `bytes` as text any JSON writer or terminal takes: valid UTF-8 stays as it is, every byte
  /// that is not part of a well-formed character and every control character but a tab becomes
  /// "\xNN". Error texts quote file contents through it.
  static std::string Printable(std::string_view bytes);
};

}  // namespace engine
