#pragma once
// The source forms g++ 12 miscompiles in step routines, found by reading the text:
//   - a lambda written inside a co_await expression (the temporary is destroyed twice);
//   - a routine started from a temporary lambda, StartRoutine([x]() -> Routine {...}()) (the
//     coroutine frame outlives the closure that held its captures).
// Comments and string literals are skipped. Used by the routinecheck tool and its tests.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace routinecheck {

enum class Form { LambdaInCoAwait, RoutineFromTemporaryLambda };

struct Finding {
  int line = 0;
  Form form = Form::LambdaInCoAwait;
};

inline const char* SafeForm(Form f) {
  return f == Form::LambdaInCoAwait
             ? "a lambda inside a co_await expression (g++ 12 destroys it twice); name it first:\n"
               "      auto done = [&] { return ready; };\n"
               "      co_await WaitUntil(done);"
             : "a routine started from a temporary lambda (g++ 12 loses its captures); write a member\n"
               "    routine, or name the lambda and pass what it needs as parameters (kept in the frame):\n"
               "      auto step = [](Host* self, int n) -> Routine { ... };\n"
               "      StartRoutine(step(this, n));";
}

/// The text with comments and the contents of string and character literals blanked, lines kept.
inline std::string CodeOnly(std::string_view src) {
  std::string out(src);
  size_t i = 0;
  const size_t n = src.size();
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < n; ++k)
      if (out[k] != '\n') out[k] = ' ';
  };
  while (i < n) {
    const char c = src[i];
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      size_t end = src.find('\n', i);
      if (end == std::string_view::npos) end = n;
      blank(i, end);
      i = end;
    } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      size_t end = src.find("*/", i + 2);
      end = end == std::string_view::npos ? n : end + 2;
      blank(i, end);
      i = end;
    } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_') ||
                src[i - 1] == 'u' || src[i - 1] == 'U' || src[i - 1] == 'L' || src[i - 1] == '8')) {
      const size_t open = src.find('(', i + 2);
      if (open == std::string_view::npos) return out;
      const std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
      size_t end = src.find(close, open);
      end = end == std::string_view::npos ? n : end + close.size();
      blank(i + 1, end);
      i = end;
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1]))))) {
      // A quote after a hex digit is a digit separator (1'000), not a character literal.
      size_t k = i + 1;
      while (k < n && src[k] != c && src[k] != '\n') k += src[k] == '\\' ? 2 : 1;
      blank(i + 1, k);
      i = k + 1;
    } else {
      ++i;
    }
  }
  return out;
}

namespace detail {
inline bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

inline bool WordAt(const std::string& s, size_t i, std::string_view word) {
  if (s.compare(i, word.size(), word) != 0) return false;
  if (i > 0 && IsWordChar(s[i - 1])) return false;
  const size_t after = i + word.size();
  return after >= s.size() || !IsWordChar(s[after]);
}

/// Where the operand of a co_await (or a call's argument list) ends: the first ';' or ',' at its
/// own depth, or the bracket that closes an enclosing one.
inline size_t ExpressionEnd(const std::string& s, size_t from) {
  int depth = 0;
  for (size_t i = from; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    else if (c == ')' || c == ']' || c == '}') {
      if (--depth < 0) return i;
    } else if ((c == ';' || c == ',') && depth == 0) {
      return i;
    }
  }
  return s.size();
}

/// A '[' that opens a lambda rather than a subscript or an attribute, within [from, to).
inline bool HasLambda(const std::string& s, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (s[i] != '[') continue;
    size_t p = i;
    while (p > from && std::isspace(static_cast<unsigned char>(s[p - 1]))) --p;
    const char before = p > 0 ? s[p - 1] : ' ';
    if (IsWordChar(before) || before == ')' || before == ']' || before == '[') continue;  // a[i], f()[i], [[x]]
    if (i + 1 < s.size() && s[i + 1] == '[') continue;
    int depth = 0;
    size_t close = i;
    for (; close < to; ++close) {
      if (s[close] == '[') ++depth;
      else if (s[close] == ']' && --depth == 0) break;
    }
    if (close >= to) continue;
    size_t k = close + 1;
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    if (k >= s.size()) continue;
    if (s[k] == '(' || s[k] == '{' || s[k] == '<' || WordAt(s, k, "mutable") || WordAt(s, k, "constexpr") ||
        WordAt(s, k, "noexcept") || s.compare(k, 2, "->") == 0)
      return true;
  }
  return false;
}

inline bool AfterWord(const std::string& s, size_t at, std::string_view word) {
  size_t p = at;
  while (p > 0 && std::isspace(static_cast<unsigned char>(s[p - 1]))) --p;
  return p >= word.size() && WordAt(s, p - word.size(), word);
}

inline int LineOf(const std::string& s, size_t at) {
  int line = 1;
  for (size_t i = 0; i < at && i < s.size(); ++i)
    if (s[i] == '\n') ++line;
  return line;
}
}  // namespace detail

/// Every refused form in one source text, in order.
inline std::vector<Finding> Scan(std::string_view source) {
  const std::string code = CodeOnly(source);
  std::vector<Finding> out;
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] != 'c' && code[i] != 'S') continue;
    if (detail::WordAt(code, i, "co_await")) {
      if (detail::AfterWord(code, i, "operator")) continue;  // a declaration of operator co_await
      const size_t from = i + 8;
      if (detail::HasLambda(code, from, detail::ExpressionEnd(code, from)))
        out.push_back({detail::LineOf(code, i), Form::LambdaInCoAwait});
    } else if (detail::WordAt(code, i, "StartRoutine")) {
      size_t open = i + 12;
      while (open < code.size() && std::isspace(static_cast<unsigned char>(code[open]))) ++open;
      if (open >= code.size() || code[open] != '(') continue;
      const size_t close = detail::ExpressionEnd(code, open + 1);
      if (detail::HasLambda(code, open + 1, close))
        out.push_back({detail::LineOf(code, i), Form::RoutineFromTemporaryLambda});
    }
  }
  return out;
}

}  // namespace routinecheck
