#pragma once
// What the physics-mode puzzles share: every one asks "Who Die First ?", and lets pushed props (rocks, boxes, dominoes) kill the men they strike. Each level tells its own
// push and decides which prop's victim ends it.
#include <functional>
#include <initializer_list>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/ObjectCollison.h"
#include "game/core/ChapStageBase.h"

class PhysicsPuzzleStage : public ChapStageBase {
 public:
  /// The base's, then the question text "Who Die First ?".
  void SetDataStart() override;

 protected:
  /// A prop struck a man: the drop sound (0.5), then the death routine on his character, if he has
  /// one.
  void StrikeDown(engine::Object* struck);
  /// `onStrike` runs with each man `prop` strikes, for as long as this stage lives.
  void OnStrike(ObjectCollison* prop, std::function<void(engine::Object*)> onStrike);
  /// The prop's body (nullptr for a missing prop or one without a body).
  static engine::Rigidbody2D* BodyOf(ObjectCollison* prop);
  /// One looped sound several walkers share: the first stop ends it and lets go of the player, so
  /// a later stop cannot silence whatever sound the freed player plays next.
  using SharedSound = std::shared_ptr<engine::Ref<AudioPlayer>>;
  /// The pushers' looped step sound "Characters/Walk" (volume 1); empty without audio.
  static SharedSound PlayWalkSound();
  static void Stop(const SharedSound& sound);
  /// A pusher leans into his walk ("Walk_Push" looped) to world x in `seconds`; at the mark the
  /// shared walk sound stops, he idles and `onArrive` runs.
  engine::Sequence PushWalk(HumanNormal& pusher, float x, float seconds, SharedSound walk,
                            std::function<void()> onArrive = {});
};
