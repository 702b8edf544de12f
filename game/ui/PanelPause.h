#pragma once
// The pause panel of a level, opened by the HUD's pause button with the game stopped and the
// audio listener paused: the music and sound switches, resume (or close) at the chosen play speed,
// and home. One of close, resume and home is accepted per opening.
//
// In the game scene the panel sits inside the level interface, after the story banner, the
// question, the bets and Play and before the HUD: it covers the question and its dimmer takes the
// touches meant for it, while the HUD's replay and play speed stay above it and work as ever.
//
// Home tears the level down before the interstitial is asked for: an abandoned level must not run
// on under the ad into its result check (which would save the level the player quit). The menu
// shows in the ad's continuation.
#include "engine/ui/Button.h"
#include "game/ui/AudioSwitchPanel.h"

class ControllManager;
class LevelManager;
class PanelMainMenu;

class PanelPause : public AudioSwitchPanel {
 public:
  engine::Ref<PanelMainMenu> panelMainMenu;
  engine::Ref<LevelManager> levelManager;
  engine::Ref<ControllManager> controllManager;
  engine::Ref<engine::Button> buttonHome;
  engine::Ref<engine::Button> buttonResume;
  engine::Ref<engine::Button> buttonClose;
  /// One of close, resume or home has been pressed since the panel was shown.
  bool clickedToHide = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    AudioSwitchPanel::DescribeFields(f);
    f.Add("panelMainMenu", &PanelPause::panelMainMenu);
    f.Add("levelManager", &PanelPause::levelManager);
    f.Add("controllManager", &PanelPause::controllManager);
    f.Add("buttonHome", &PanelPause::buttonHome);
    f.Add("buttonResume", &PanelPause::buttonResume);
    f.Add("buttonClose", &PanelPause::buttonClose);
    f.Add("clickedToHide", &PanelPause::clickedToHide);
  }

  /// The base's; the panel registers itself with its HUD when the HUD names no pause panel (the
  /// HUD sits in a prefab of its own, which cannot name this panel).
  void OnCreate() override;
  /// The button handlers.
  void OnStart() override;
  /// clickedToHide cleared, then the base's.
  void Show() override;

  /// Close and resume: the game runs on at the chosen play speed.
  void ClickResume();
  /// Home: the level left for the main menu, through an interstitial when one is due.
  void ClickHome();
};
