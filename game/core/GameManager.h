#pragma once
// Start-up: applies the settings record, configures the engine's services, credits the first-run
// coins, then opens the loading screen and routes to the main menu or the first level.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "game/core/InformationProject.h"

class GameManager : public engine::Component {
 public:
  /// The settings record of this run (InformationProject::Shared() unless a test sets another).
  const InformationProject* informationProject = nullptr;

  void OnCreate() override;
  void OnStart() override;

 private:
  void AfterLoading();
};
