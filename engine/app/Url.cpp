/*
 * Decides by scheme and characters whether a link may leave the program, then passes it to a
 * replacement opener if one is set, or else to SDL. The check comes first on both paths, so a
 * replacement sees only links that passed it. The replacement is held in one process-wide function
 * object. Percent-escaping of text is separate and shares only the ASCII character tests.
 */
#include "engine/app/Url.h"

#include <SDL.h>

#include "engine/app/Application.h"
#include "engine/io/Log.h"

namespace engine {

namespace {

// A local static is built on first use, so an opener can be set even while other globals are still
// being initialised.
std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}

bool IsAsciiAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Gives the lower-cased part before the first colon, or an empty string when there is no valid
// scheme: "MAILTO:x" gives "mailto", while ":x" and "1a:x" give nothing.
std::string SchemeOf(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0 || !IsAsciiAlpha(static_cast<unsigned char>(url[0]))) return {};
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return {};
    scheme += Lower(static_cast<char>(c));
  }
  return scheme;
}

}  // namespace

bool IsOpenableURL(const std::string& url) {
  // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fall
  // under the blank test.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  const std::string scheme = SchemeOf(url);
  return scheme == "https" || scheme == "http" || scheme == "mailto";
}

void SetURLOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

bool OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) {
    Log::Warning("OpenURL refused (only https, http and mailto links are opened): " + url);
    return false;
  }
  if (Opener()) return Opener()(url);
  const Application* app = Application::Current();
  if (!app || !app->window()) {
    Log::Info("OpenURL without a window, not opened: " + url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("OpenURL failed for " + url + ": " + SDL_GetError());
    return false;
  }
  Log::Info("OpenURL: " + url);
  return true;
}

std::string EscapeURL(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // One byte becomes at most three characters, so the string does not have to grow in the loop.
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += "%20";  // form encoding's "+", written as "%20" at once
    } else {
      out += '%';
      // The upper four bits give the first digit and the lower four the second: byte 0xC3 becomes
      // "%C3".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace engine
