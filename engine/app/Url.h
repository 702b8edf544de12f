#pragma once
// Opening links in the desktop's handler, and escaping text for them.
#include <functional>
#include <string>

namespace engine {

/// True for a URL this application may hand to the desktop: scheme https, http or mailto (any
/// letter case), and no control characters or blanks anywhere in it.
bool IsOpenableURL(const std::string& url);

/// Hands `url` to the desktop's opener (SDL_OpenURL, which starts the handler without a shell).
/// Another scheme (such as "market:") is refused with a log line and gives false; so does a failure
/// of the opener. Without a window (headless runs, tests) an allowed URL is only logged and counts as
/// opened, so runs without a desktop behave like runs with one.
bool OpenURL(const std::string& url);

/// Replaces what OpenURL hands allowed URLs to (tests); an empty function restores the default.
void SetURLOpener(std::function<bool(const std::string&)> opener);

/// Form-encodes UTF-8 text (ASCII letters, digits and "*-._" kept, space as "+", every other byte as
/// %XX in upper-case hex), then writes each "+" as "%20". A "+" in the text was already "%2B", so
/// only blanks become "%20".
std::string EscapeURL(const std::string& text);

}  // namespace engine
