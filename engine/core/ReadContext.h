#pragma once
// Where a value of a file is being read, and what its reading found: errors as
// "<file>: <JSON pointer>: <message>", and the references it names, resolved once every object
// of the file exists.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Object;

class ReadContext {
 public:
  ReadContext(std::string file, std::vector<std::string>* errors) : file_(std::move(file)), errors_(errors) {}
  /// Records "<file>: <pointer>: <message>", with every byte that is not text escaped.
  void Error(const std::string& message);
  /// JSON pointer of the value being read.
  const std::string& pointer() const { return pointer_; }
  const std::string& file() const { return file_; }
  struct Scope {
    Scope(ReadContext& c, const std::string& token) : ctx(c), saved(c.pointer_.size()) {
      c.pointer_ += '/';  // two appends: g++ 12 warns falsely on "/" + Escape(token) at -O2
      // Almost every token needs no escaping: append it without building a copy.
      if (token.find_first_of("~/") == std::string::npos) c.pointer_ += token;
      else c.pointer_ += Escape(token);
    }
    ~Scope() { ctx.pointer_.resize(saved); }
    ReadContext& ctx;
    size_t saved;
  };
  /// The pointer moved on by `pointer`, a JSON pointer already escaped (recorded by an earlier read).
  struct PointerScope {
    PointerScope(ReadContext& c, const std::string& pointer) : ctx(c), saved(c.pointer_.size()) {
      c.pointer_ += pointer;
    }
    ~PointerScope() { ctx.pointer_.resize(saved); }
    ReadContext& ctx;
    size_t saved;
  };
  static std::string Escape(const std::string& token);
  /// A reference value found at the current pointer; resolved once every object exists.
  using Resolver = std::function<bool(Object* target, ReadContext& ctx)>;
  void DeferReference(std::string name, Resolver resolve);
  struct Deferred {
    std::string name;
    std::string pointer;
    Resolver resolve;  ///< empty while checking
  };
  std::vector<Deferred>& deferred() { return deferred_; }
  bool ok() const { return errorCount_ == 0; }
  /// Checking reads values into throwaway locals: a reference is recorded by name and place only,
  /// its resolver (bound to the local) dropped at once.
  void SetChecking(bool checking) { checking_ = checking; }
  bool checking() const { return checking_; }

 private:
  std::string file_;
  std::string pointer_;
  std::vector<std::string>* errors_;
  std::vector<Deferred> deferred_;
  int errorCount_ = 0;
  bool checking_ = false;
};

}  // namespace engine
