// The source check of the routine forms g++ 12 miscompiles: what it refuses and what it lets by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/RoutineFormCheck.h"

using routinecheck::Form;

namespace {
std::vector<std::string> Found(const std::string& source) {
  std::vector<std::string> out;
  for (const auto& f : routinecheck::Scan(source))
    out.push_back(std::to_string(f.line) + (f.form == Form::LambdaInCoAwait ? " co_await" : " start"));
  return out;
}
}  // namespace

TEST(RoutineCheck, RefusesLambdasInCoAwaitAndRoutinesFromTemporaryLambdas) {
  struct Case {
    const char* source;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"AWAIT WaitUntil([&] { return done; });", {"1 co_await"}},
      {"AWAIT WaitUntil([this]() { return done; });", {"1 co_await"}},
      {"x = AWAIT Pick(a,\n  [=](int v) mutable -> bool { return v; });", {"1 co_await"}},
      {"AWAIT WaitWhile(std::function<bool()>([&] { return busy; }));", {"1 co_await"}},
      {"StartRoutine([x]() -> Routine { co_return; }());", {"1 start"}},
      {"h = host->StartRoutine(\n  [&]() -> Routine {\n co_await NextFrame(); }());", {"1 start"}},
      {"note(\"a\", AWAIT WaitForEvent(e, \"Hit\"), [&] { return 1; });", {}},
      // The safe forms, subscripts and words that only look alike.
      {"auto done = [&] { return ready; };\nco_await WaitUntil(done);", {}},
      {"auto step = [x]() -> Routine { co_return; };\nStartRoutine(step());", {}},
      {"co_await WaitForSeconds(delays[i]);\nco_await table[k](x);", {}},
      {"co_await nest(depth - 1);\nStartRoutine(MoveCoins(n, std::move(cb)));", {}},
      {"// AWAIT WaitUntil([&] { return x; });\n/* StartRoutine([x]() -> Routine {}()); */", {}},
      {"s = \"AWAIT WaitUntil([&] { return x; })\";\nr = R\"(StartRoutine([x]{}()))\";", {}},
      {"int n = 1'000; char c = '['; co_await Wait(n);", {}},
      {"my_AWAIT([&]{});\nRestartRoutine([x]{}());", {}},
      {"auto operator co_await() && { return A{}; }\nauto f = [p] { return !p(); };", {}},
  };
  // The samples spell the keyword AWAIT so that scans of this repository's own sources do not
  // take them for real routines.
  for (const Case& c : cases) {
    std::string source = c.source;
    for (size_t at; (at = source.find("AWAIT")) != std::string::npos;) source.replace(at, 5, "co_await");
    EXPECT_EQ(Found(source), c.expected) << source;
  }
}

TEST(RoutineCheck, TheMessageShowsTheSafeForm) {
  EXPECT_NE(std::string(routinecheck::SafeForm(Form::LambdaInCoAwait)).find("co_await WaitUntil(done);"),
            std::string::npos);
  EXPECT_NE(std::string(routinecheck::SafeForm(Form::RoutineFromTemporaryLambda)).find("StartRoutine(step(this, n));"),
            std::string::npos);
}
