#pragma once
// Start-up: applies the settings record, configures the engine's services, credits the first-run
// coins, then opens the loading screen and routes to the main menu or the first level.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/core/InformationProject.h"

class LevelManager;
class PanelMainMenu;

class GameManager : public engine::Component {
 public:
  engine::Ref<PanelMainMenu> panelMainMenu;
  engine::Ref<LevelManager> levelManager;
  /// The settings record of this run (InformationProject::Shared() unless a test sets another).
  const InformationProject* informationProject = nullptr;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("panelMainMenu", &GameManager::panelMainMenu);
    f.Add("levelManager", &GameManager::levelManager);
  }

  void OnCreate() override;
  /// With testMap, the stage the scene holds starts at once; otherwise the start-up loading screen
  /// runs and then the main menu shows (a new player goes straight into the saved main-story level).
  void OnStart() override;

 private:
  void AfterLoading();
};
