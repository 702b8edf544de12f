// Application services: link opening and escaping, identity, quit request, frame-rate setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "engine/app/AppInfo.h"
#include "engine/app/Application.h"
#include "engine/app/Url.h"
#include "engine/io/DeferredSaves.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"

using namespace engine;

namespace {

// Checks services around the game world: which links reach the installed opener, how text is
// escaped for a link, the build's identity strings, and how an application quits and saves. The
// link test swaps in a recording opener and log sink and puts both back at its end. The
// application runs are headless with a frame limit; they act from a frame callback or a component
// hook and then compare exit code, frame count and stored preferences. Preference saves are
// deferred, so those tests reopen the file to see what was really written.
TEST(OpenURL, OnlyWebAndMailLinksReachTheOpener) {
  std::vector<std::string> opened, warnings;
  SetURLOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Log::SetQuiet(true);
  Log::SetSink([&](Log::Level level, const std::string& line) {
    if (level == Log::Level::Warning) warnings.push_back(line);
  });
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.org/privacy", true},
      {"http://example.org/", true},
      {"HTTPS://example.org/", true},
      {"mailto:support@example.org?subject=Feedback%20storybet&body=Hi", true},
      {"market://details?id=com.storybet.game", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org/", false},
      {"example.org/no-scheme", false},
      {"", false},
      {"https://example.org/a b", false},         // a blank
      {"https://example.org/\nrm -rf", false},    // a control character
      {"-https://example.org/", false},
      {"ht~tp://example.org/", false},
  };
  for (const auto& c : cases) {
    opened.clear();
    warnings.clear();
    EXPECT_EQ(OpenURL(c.url), c.allowed) << c.url;
    EXPECT_EQ(IsOpenableURL(c.url), c.allowed) << c.url;
    EXPECT_EQ(opened.size(), c.allowed ? 1u : 0u) << c.url;
    // IsOpenableURL has run by now too, so a single warning shows that the query itself logs
    // nothing. The ASSERT also keeps warnings[0] below from being read out of an empty vector.
    ASSERT_EQ(warnings.size(), c.allowed ? 0u : 1u) << c.url;
    if (!c.allowed) {
      EXPECT_EQ(warnings[0], std::string("OpenURL refused (only https, http and mailto links are opened): ") + c.url);
    }
  }
  // The opener's failure is the caller's answer.
  SetURLOpener([](const std::string&) { return false; });
  EXPECT_FALSE(OpenURL("https://example.org/"));
  // Without a window nothing is started; an allowed link counts as opened.
  SetURLOpener(nullptr);
  EXPECT_TRUE(OpenURL("https://example.org/"));
  // The sink captures the local warnings vector by reference, so it has to go before that vector
  // does.
  Log::SetSink(nullptr);
  Log::SetQuiet(false);
}

// Letters, digits and the four marks * - . _ pass through; the other bytes in the table become %
// and two hex digits, so ~ gives %7E and a two-byte UTF-8 letter gives two groups.
TEST(EscapeURL, FormEncodesThenWritesBlanksAsPercent20) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Please tell us what we can improve in the game.", "Please%20tell%20us%20what%20we%20can%20improve%20in%20the%20game."},
      {"", ""},
      {"AZaz09*-._", "AZaz09*-._"},
      {"a+b", "a%2Bb"},  // a literal plus stays distinct from a blank
      {"x=1&y=2/?#~!", "x%3D1%26y%3D2%2F%3F%23%7E%21"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf%C3%A9%20%F0%9F%98%80"},  // UTF-8 bytes, upper-case hex
      {"\n\t%", "%0A%09%25"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeURL(c.in), c.out) << c.in;
}

TEST(AppInfo, IdentityComesFromTheBuild) {
  EXPECT_EQ(AppInfo::identifier(), "com.storybet.game");
  EXPECT_EQ(AppInfo::productName(), "storybet");
  EXPECT_EQ(AppInfo::version(), STORYBET_VERSION);
  // Catches an empty STORYBET_VERSION, which the comparison above would accept.
  EXPECT_FALSE(AppInfo::version().empty());
}

TEST(Application, RequestQuitEndsTheRunInAnOrderlyWay) {
  // This early request must not be remembered: if it were, the run below would end before its
  // third frame.
  Application::RequestQuit();  // no application: nothing happens
  Options options;
  options.headless = true;
  // A backstop: with the quit ignored, the run would still end, but with frames at 1000 instead of
  // 3.
  options.frames = 1000;
  Application app(options);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  int frames = 0;
  app.AddFrameCallback([&] {
    if (++frames == 3) Application::RequestQuit();
  });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(frames, 3);
}

TEST(Application, StartUpAndEachFrameWriteTheirSavesOnce) {
  const auto dir = std::filesystem::temp_directory_path() / ("storybet-app-saves-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto file = dir / "prefs.json";
  Preferences::Open(file);
  Options options;
  options.headless = true;
  options.frames = 3;
  // The write counter may already have moved in earlier tests of the same process, so the checks
  // use differences from this value.
  const long long base = DeferredSaves::writes();
  std::vector<long long> seenInFrame;
  {
    Application app(options);
    std::string error;
    ASSERT_TRUE(app.Init(error)) << error;
    Preferences::SetInt("startup", 1);  // start-up saves as the game's first-run setup does
    Preferences::Save();
    Preferences::Save();
    EXPECT_FALSE(std::filesystem::exists(file));
    app.AddFrameCallback([&] {
      for (int i = 0; i < 3; ++i) {
        Preferences::SetInt("frame", app.world().time().frameCount);
        Preferences::Save();
      }
      // Sampled inside the frame, before that frame's own write: the first frame sees 0 because
      // the start-up save is still pending, the second sees 1, the third 2. The third frame's
      // write and the one at quit bring the total to 4.
      seenInFrame.push_back(DeferredSaves::writes() - base);
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(DeferredSaves::writes() - base, 4) << "start-up with the first frame, two more frames, the quit";
  }
  EXPECT_EQ(seenInFrame, (std::vector<long long>{0, 1, 2})) << "each frame's write lands at its end";
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("startup"), 1);
  EXPECT_EQ(Preferences::GetInt("frame"), 3);
  std::filesystem::remove_all(dir);
}

TEST(Application, TargetFrameRateSetting) {
  EXPECT_EQ(Application::targetFrameRate(), -1);  // the display's rate by default
  Application::SetTargetFrameRate(30);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  Application::SetTargetFrameRate(0);  // no meaning of its own: back to the display's rate
  // Leaves the static setting at its default, so later tests in the process are not affected.
  EXPECT_EQ(Application::targetFrameRate(), -1);
}

}  // namespace

TEST(ApplicationQuitTest, AnOrderlyQuitRunsDestructionHooksAndSavesThePreferences) {
  namespace fs = std::filesystem;
  fs::path file = fs::temp_directory_path() / ("storybet-quit-" + std::to_string(::getpid()) + ".json");
  fs::remove(file);
  // Opened after the old file is removed, so a 1 read at the end cannot be left over from an
  // earlier run.
  engine::Preferences::Open(file);
  struct Saver : engine::Component {
    void OnDestroy() override { engine::Preferences::SetInt("savedOnQuit", 1); }  // set, not saved
  };
  engine::Options options;
  options.headless = true;
  options.frames = 3;
  {
    engine::Application app(options);
    app.world().CreateObject("saver")->AddComponent<Saver>();
    EXPECT_EQ(app.Run(), 0);
  }
  // Without reopening, GetInt could answer from memory and pass although nothing was written. A 1
  // here means the quit wrote the file after OnDestroy had run.
  engine::Preferences::Open(file);  // reread from disk
  EXPECT_EQ(engine::Preferences::GetInt("savedOnQuit"), 1);
  fs::remove(file);
}
