// The settings panel: the music and sound switches (applied at once, saved on hide, surviving a
// restart), the feedback mail and privacy links, the version line, the rate button and the debug
// switch.
#include "engine/app/AppInfo.h"
#include "engine/app/Url.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "game/core/AudioManager.h"
#include "game/core/AudioPlayer.h"
#include "game/core/DataGame.h"
#include "game/core/InformationProject.h"
#include "game/ui/PanelSetting.h"
#include "game/ui/RateUs.h"
#include "tests/game/MenuSceneFixture.h"

using engine::Preferences;

// Taps the buttons of the settings panel in the loaded menu scene, then compares its labels, the
// volumes of running sounds and the stored preferences. Load builds the scene, finds the panel and
// waits for it to show, so presets of preferences or of the shared project record come before it.
// NewWorld followed by Load stands for a restart and gives `panel` a new value. TearDown puts back
// the link opener and the shared record, which outlive a single world.
class SettingsTest : public MenuSceneFixture {
 protected:
  void TearDown() override {
    // The opener set by the link test holds a reference to a vector local to that test, so it must
    // not outlive it.
    engine::SetURLOpener({});
    InformationProject::SetShared(InformationProject::Defaults());
    MenuSceneFixture::TearDown();
  }
  void Load() {
    LoadMenus();
    panel = world().FindFirstObjectOfType<PanelSetting>();
    ASSERT_NE(panel, nullptr);
    ShowAndWait(panel);
  }
  PanelSetting* panel = nullptr;
};

TEST_F(SettingsTest, MusicOffSilencesAtOnceAndIsSavedWhenThePanelHides) {
  Load();
  AudioManager* audio = AudioManager::Instance();
  AudioPlayer* music = audio->PlayMusic(DataGame::musicInGame1Sound, 0.5f);
  AudioPlayer* loop = audio->PlayLooppedSound(DataGame::carRunSound);
  Frames(2);
  // The music has to be audible first, or the zero after the tap would prove nothing.
  ASSERT_GT(music->volume(), 0);
  EXPECT_EQ(panel->toggeMusic->textTitle->text, "Music:True");

  Tap(panel->buttonMusic->object());
  EXPECT_FLOAT_EQ(music->volume(), 0);
  EXPECT_GT(loop->volume(), 0) << "the sound switch is another one";
  EXPECT_EQ(panel->toggeMusic->textTitle->text, "Music:False");
  EXPECT_FALSE(panel->toggeMusic->imageOn->activeSelf());
  EXPECT_TRUE(panel->toggeMusic->imageOff->activeSelf());
  // Here -1 means that nothing is saved yet, as distinct from 0, the saved form of off.
  EXPECT_EQ(SavedInt(DataGame::isMusic), -1) << "not on disk before the panel hides";

  Tap(panel->buttonSound->object());
  EXPECT_FLOAT_EQ(loop->volume(), 0);
  EXPECT_EQ(panel->toggeSound->textTitle->text, "Sound:False");

  Tap(panel->buttonClose->object());
  // Checked before WaitClosed: the save belongs to the start of hiding, not to its end.
  EXPECT_EQ(SavedInt(DataGame::isMusic), 0);
  EXPECT_EQ(SavedInt(DataGame::isSound), 0);
  WaitClosed(panel);

  audio->Stop(AudioManager::PlayingType::Music);
  // The switch must also reach a player started after the tap, whatever volume it asks for.
  AudioPlayer* later = audio->PlayMusic(DataGame::musicMainMenuSound, 0.5f);
  Frames(2);
  EXPECT_FLOAT_EQ(later->volume(), 0) << "new music stays silent";

  // A restart reads the switches back and shows them.
  NewWorld();
  // Opening the file again makes the saved values, not those left in memory, decide what the new
  // panel shows.
  Preferences::Open(prefsFile());
  Load();
  EXPECT_FALSE(panel->isMusicOn);
  EXPECT_FALSE(panel->isSoundOn);
  EXPECT_EQ(panel->toggeMusic->textTitle->text, "Music:False");
  Tap(panel->buttonMusic->object());
  EXPECT_TRUE(panel->isMusicOn);
  EXPECT_EQ(panel->toggeMusic->textTitle->text, "Music:True");
}

TEST_F(SettingsTest, APressTurnsOnWhateverTheStoredValueIsUnlessItIsOne) {
  struct Case {
    int stored;
    bool after;
  };
  // Only 1 counts as on. A stored 5 therefore reads as off, so the press turns the sound on and
  // stores 1, leaving no odd value behind.
  for (Case c : {Case{1, false}, Case{0, true}, Case{5, true}, Case{-1, true}}) {
    NewWorld();
    Preferences::SetInt(DataGame::isSound, c.stored);
    Load();
    Tap(panel->buttonSound->object());
    EXPECT_EQ(panel->isSoundOn, c.after) << c.stored;
    EXPECT_EQ(Preferences::GetInt(DataGame::isSound), c.after ? 1 : 0) << c.stored;
  }
}

TEST_F(SettingsTest, FeedbackAndPrivacyGoThroughTheLinkOpener) {
  std::vector<std::string> opened;
  engine::SetURLOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Load();
  EXPECT_EQ(panel->textShowVersion->text, "Version " + engine::AppInfo::version());
  Tap(panel->buttonFeedback->object());
  Tap(panel->buttonPrivacy->object());
  const InformationProject& info = InformationProject::Shared();
  ASSERT_EQ(opened.size(), 2u);
  // Spaces travel as %20 and the product name is escaped, so neither can break up the query.
  EXPECT_EQ(opened[0], "mailto:" + info.emailFeedback + "?subject=Feedback%20" +
                           engine::EscapeURL(engine::AppInfo::productName()) +
                           "&body=Please%20tell%20us%20what%20we%20can%20improve%20in%20the%20game.");
  EXPECT_EQ(opened[1], info.linkPrivacy);
  // The é is two bytes in UTF-8, C3 and A9, and each is escaped on its own.
  EXPECT_EQ(PanelSetting::MyEscapeURL("a+b c&d=é"), "a%2Bb%20c%26d%3D%C3%A9");
}

TEST(FeedbackMailTest, AnAddressThatWouldAddToTheLinkIsReplacedByTheBuiltInOne) {
  // A record set without the reader (tools, tests) is held to the reader's rule where the link is made.
  engine::Log::SetQuiet(true);
  for (const char* address : {"feedback@example.org?attach=/home/user/.ssh/id_rsa", "x@example.org&bcc=y@example.org",
                              "javascript:alert(1)"}) {
    const std::string link = PanelSetting::FeedbackMailLink(address);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(link.rfind("mailto:" + InformationProject::Defaults().emailFeedback + "?subject=", 0), 0u) << link;
    EXPECT_EQ(link.find(address), std::string::npos) << link;
  }
  engine::Log::SetQuiet(false);
  EXPECT_EQ(PanelSetting::FeedbackMailLink("help@storybet.example").rfind("mailto:help@storybet.example?subject=", 0), 0u);
}

TEST_F(SettingsTest, TheRateButtonIsDisabledOnceThePlayerHasRated) {
  Preferences::SetInt(DataGame::rateUsSuccess, 1);
  Load();
  EXPECT_FALSE(panel->buttonRate->IsInteractable());

  NewWorld();
  Preferences::SetInt(DataGame::rateUsSuccess, 0);
  Load();
  EXPECT_TRUE(panel->buttonRate->IsInteractable());
  auto* prompt = dynamic_cast<RateUs*>(panel->popupRateUs.get());
  ASSERT_NE(prompt, nullptr) << "the settings panel is wired to the rating prompt";
  // The panel is neither reloaded nor shown again, so it has to be listening to this event itself.
  prompt->callRateUsSuccess.Invoke(true);  // a rating sent in this run
  EXPECT_FALSE(panel->buttonRate->IsInteractable());
}

TEST_F(SettingsTest, TheDebugSwitchShowsOnlyWhereOfferedAndFlipsTheSavedValue) {
  Load();
  EXPECT_FALSE(panel->buttonShowDebug->object()->activeSelf()) << "the shipped settings do not offer it";

  InformationProject info = InformationProject::Defaults();
  info.showButtonDebug = true;
  InformationProject::SetShared(info);
  for (int before : {0, 1}) {
    NewWorld();
    Preferences::SetInt(DataGame::isDebug, before);
    Load();
    ASSERT_TRUE(panel->buttonShowDebug->object()->activeSelf());
    // The label names what a press will do, not the present state: with 1 stored it offers to
    // hide.
    EXPECT_EQ(panel->textShowDebug->text, before == 1 ? "Hide Debug" : "Show Debug");
    Tap(panel->buttonShowDebug->object());
    // Unlike the music switch, this value is on disk while the panel is still open.
    EXPECT_EQ(SavedInt(DataGame::isDebug), before == 1 ? 0 : 1);
  }
}
