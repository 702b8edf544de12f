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
      {"co_await WaitUntil([&] { return done; });", {"1 co_await"}},
      {"co_await WaitUntil([this]() { return done; });", {"1 co_await"}},
      {"x = co_await Pick(a,\n  [=](int v) mutable -> bool { return v; });", {"1 co_await"}},
      {"co_await WaitWhile(std::function<bool()>([&] { return busy; }));", {"1 co_await"}},
      {"StartRoutine([x]() -> Routine { co_return; }());", {"1 start"}},
      {"h = host->StartRoutine(\n  [&]() -> Routine {\n co_await NextFrame(); }());", {"1 start"}},
      {"note(\"a\", co_await WaitForEvent(e, \"Hit\"), [&] { return 1; });", {}},
      // The safe forms, subscripts and words that only look alike.
      {"auto done = [&] { return ready; };\nco_await WaitUntil(done);", {}},
      {"auto step = [x]() -> Routine { co_return; };\nStartRoutine(step());", {}},
      {"co_await WaitForSeconds(delays[i]);\nco_await table[k](x);", {}},
      {"co_await nest(depth - 1);\nStartRoutine(MoveCoins(n, std::move(cb)));", {}},
      {"// co_await WaitUntil([&] { return x; });\n/* StartRoutine([x]() -> Routine {}()); */", {}},
      {"s = \"co_await WaitUntil([&] { return x; })\";\nr = R\"(StartRoutine([x]{}()))\";", {}},
      {"int n = 1'000; char c = '['; co_await Wait(n);", {}},
      {"my_co_await([&]{});\nRestartRoutine([x]{}());", {}},
      {"auto operator co_await() && { return A{}; }\nauto f = [p] { return !p(); };", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.source), c.expected) << c.source;
}

TEST(RoutineCheck, TheMessageShowsTheSafeForm) {
  EXPECT_NE(std::string(routinecheck::SafeForm(Form::LambdaInCoAwait)).find("co_await WaitUntil(done);"),
            std::string::npos);
  EXPECT_NE(std::string(routinecheck::SafeForm(Form::RoutineFromTemporaryLambda)).find("StartRoutine(step(this, n));"),
            std::string::npos);
}
