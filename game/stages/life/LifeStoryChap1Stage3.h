#pragma once
// Life story level 3, the chatterers and the gun: three office workers type in a row; the left and
// centre ones chat, the right one walks over and orders silence, they poke out their tongues, he
// goes back to his desk and they chat again (the question). Then he runs off, comes back with a
// gun and fires: the bullet hits the left chair and both chatterers die. The typist wins.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/ObjectCollison.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class LifeStoryChap1Stage3 : public ChapStageBase {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1, Step3 = 2, Step4 = 3 };

  /// The chatterers at the left and centre desks; both die.
  engine::Ref<HumanNormal> normalHumanLeft;
  engine::Ref<HumanNormal> normalHumanCenter;
  /// The typist; fetches the gun and shoots.
  engine::Ref<HumanNormal> normalHumanRight;
  /// The typist's desk: its y is snapped to before he walks, its x is where he returns to.
  engine::Ref<engine::Object> pointMoveRightHuman;
  /// Off screen, where he fetches the gun.
  engine::Ref<engine::Object> pointMoveOutScreen;
  /// The left chair; the bullet's touch ends the story.
  engine::Ref<ObjectCollison> chairLeft;
  /// At the gun's muzzle, inactive until the shot.
  engine::Ref<engine::Object> bullet;
  engine::Ref<AudioPlayer> soundTyping;
  engine::Ref<AudioPlayer> soundTalking;
  engine::Ref<AudioPlayer> soundWalk;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("normalHumanLeft", &LifeStoryChap1Stage3::normalHumanLeft, engine::Required);
    f.Add("normalHumanCenter", &LifeStoryChap1Stage3::normalHumanCenter, engine::Required);
    f.Add("normalHumanRight", &LifeStoryChap1Stage3::normalHumanRight, engine::Required);
    f.Add("pointMoveRightHuman", &LifeStoryChap1Stage3::pointMoveRightHuman, engine::Required);
    f.Add("pointMoveOutScreen", &LifeStoryChap1Stage3::pointMoveOutScreen, engine::Required);
    f.Add("chairLeft", &LifeStoryChap1Stage3::chairLeft, engine::Required);
    f.Add("bullet", &LifeStoryChap1Stage3::bullet, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

  /// Something tagged touched the left chair: both chatterers die and the story ends.
  void OnChairContact();

 private:
  engine::Routine RunStep();
  /// Each event of the typist's "Fire": the bullet leaves the muzzle.
  void Shoot();
  /// The chatterers stop typing and talk: "Idle_SitDown" and a text bubble each, the second
  /// `second` after the first.
  void Chat(HumanNormal& first, const char* firstText, HumanNormal& second, const char* secondText);
};
