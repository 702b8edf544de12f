#pragma once
// A plain figure for the level-loop tests: it takes its choice button at creation like a character,
// plays named animations on its skeleton, and blinks out one second after HandleDestroy.
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/core/ButtonSelect.h"

class ChapStageBase;

class StandInCharacter : public engine::Component {
 public:
  bool isShowButtonSelect = false;
  bool isCorrect = false;
  engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
  engine::Ref<ButtonSelect> buttonSelect;
  engine::Ref<ChapStageBase> chapStage;
  /// The animation last set or queued.
  std::string animAction;
  /// Blood bursts asked for, as heights above the figure.
  std::vector<float> bloodHeights;
  bool emojiOff = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("isShowButtonSelect", &StandInCharacter::isShowButtonSelect);
    f.Add("isCorrect", &StandInCharacter::isCorrect);
    f.Add("skeletonAnimation", &StandInCharacter::skeletonAnimation);
  }

  static constexpr float kVanishSeconds = 1.0f;

  engine::TrackEntry SetActionCharacter(const std::string& name, bool loop);
  void AddActionCharacter(const std::string& name, bool loop, float delay);
  void ExploreBlood(float height);
  void TurnOffEmoji(bool) { emojiOff = true; }
  void TurnOffEmojiAndTextVoice() { emojiOff = true; }
  /// The death notice goes out; the figure switches itself off kVanishSeconds of game time later.
  void HandleDestroy();

  void OnCreate() override;
};
