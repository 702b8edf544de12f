#pragma once
// The in-level HUD: pause and replay buttons, the play-speed selector and a debug tool. Shown and
// hidden through its animator's bool "isShow".
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "game/core/InformationProject.h"
#include "game/core/NextAndPrev.h"

class LevelManager;
class PanelPause;

class ControllManager : public engine::Component {
 public:
  engine::Ref<LevelManager> levelManager;
  /// The pause panel (it names its HUD and registers itself there when the scene leaves this empty).
  engine::Ref<PanelPause> panelPause;
  engine::Ref<NextAndPrev> nextAndPrev;
  engine::Ref<engine::Button> buttonPause;
  engine::Ref<engine::Button> buttonReplay;
  /// Shown only when the settings record asks for the debug tool.
  engine::Ref<engine::Object> toolDebug;
  /// The HUD's animator, bool "isShow".
  engine::Ref<engine::Animator> animator;
  /// The settings record (InformationProject::Shared() unless a test sets another).
  const InformationProject* informationProject = nullptr;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("levelManager", &ControllManager::levelManager);
    f.Add("panelPause", &ControllManager::panelPause);
    f.Add("nextAndPrev", &ControllManager::nextAndPrev);
    f.Add("buttonPause", &ControllManager::buttonPause);
    f.Add("buttonReplay", &ControllManager::buttonReplay);
    f.Add("toolDebug", &ControllManager::toolDebug);
    f.Add("animator", &ControllManager::animator);
  }

  void Show();
  void Hide();
  /// Game time stopped, all sound held, the pause panel shown.
  void PauseGame();
  /// The replay button's handler: button sound, pause panel closed if open, the level reloaded.
  void OnClickReplay();
  void ReplayGame();

  void OnCreate() override;
};
