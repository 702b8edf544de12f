#pragma once
// Coalesced durable saves: a file that changes many times within one frame is written once, when
// the frame ends.
//
// The application opens a Scope around every frame (and around start-up up to the end of the
// first frame, and around the quit sequence). While a scope is open a save request only records
// who wants to write; when the outermost scope closes every recorded write runs once, in request
// order. Outside any scope (tools, tests that step a world by hand) a request writes at once.
// Each writer keeps its own atomic write, so a kill leaves every file as of the end of the last
// completed frame, never torn.
//
// Requests may come from any thread. The writes of one batch run side by side (the caller and the
// worker service, Workers::ParallelFor), so each write must touch only its own file and data; the
// thread that closes the scope or calls Flush waits for all of them. A write that throws is logged
// and the others still run: a save never stops the program.
#include <functional>

namespace engine {

class DeferredSaves {
 public:
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  /// Runs `write` now when no scope is open; otherwise once when the outermost scope closes. A
  /// second request from the same `owner` before then replaces the first.
  static void Request(const void* owner, std::function<void()> write);
  /// Runs every waiting write now (focus loss); open scopes stay open.
  static void Flush();
  /// Runs the write `owner` has waiting, if any (an owner that goes away must not leave one).
  static void Flush(const void* owner);
  /// True while a scope is open.
  static bool deferring();
  /// Writes run so far in this process (tests count them; a writer may still find nothing changed).
  static long long writes();
};

}  // namespace engine
