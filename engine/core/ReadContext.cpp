#include "engine/core/ReadContext.h"

#include "engine/io/JsonText.h"

namespace engine {

void ReadContext::Error(const std::string& message) {
  ++errorCount_;
  // Messages quote what the file holds: any byte at all, escaped here once for every reader.
  if (errors_) errors_->push_back(JsonText::Printable(file_ + ": " + (pointer_.empty() ? "/" : pointer_) + ": " + message));
}

std::string ReadContext::Escape(const std::string& token) {
  std::string out;
  for (char c : token) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

void ReadContext::DeferReference(std::string name, Resolver resolve) {
  if (checking_) resolve = nullptr;
  deferred_.push_back({std::move(name), pointer_, std::move(resolve)});
}

}  // namespace engine
