#pragma once
// Love story level 4, the lonely man and the three couples: a lonely man sits on a park bench;
// three couples walk in one after another and sit down together, lovey-dovey; he gets an idea (the
// question, "Who won ?"). After Play he sticks his tongue out, runs off, comes back with a bomb,
// sets it down beside the couples and walks away: the bomb kills all six lovers.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/actors/HumanNormal.h"
#include "game/actors/HumanPrincess.h"
#include "game/core/AudioPlayer.h"
#include "game/core/ChapStageBase.h"

class LoveStoryChap1Stage4 : public ChapStageBase {
 public:
  /// Step4 is the question step.
  enum class StepAction { Step1 = 0, Step2, Step3, Step4, Step5, Step6 };

  /// The lonely man.
  engine::Ref<HumanNormal> humanNormalMain;
  /// The three couples (girl, boy).
  engine::Ref<HumanPrincess> humanNormalGirlLove1;
  engine::Ref<HumanNormal> humanNormalLove1;
  engine::Ref<HumanPrincess> humanNormalGirlLove2;
  engine::Ref<HumanNormal> humanNormalLove2;
  engine::Ref<HumanPrincess> humanNormalGirlLove3;
  engine::Ref<HumanNormal> humanNormalLove3;
  /// Two parts of the lonely man's picture, re-sorted around the bomb he carries.
  engine::Ref<engine::Renderer> meshPart0HumanMain;
  engine::Ref<engine::Renderer> meshPart1HumanMain;
  /// Each couple's common parent: a couple moves by moving its group.
  engine::Ref<engine::Object> groupLove1;
  engine::Ref<engine::Object> groupLove2;
  engine::Ref<engine::Object> groupLove3;
  /// Each couple's bench: x where the group stops, y + 0.8 the height of the seated group.
  engine::Ref<engine::Object> pointLove1;
  engine::Ref<engine::Object> pointLove2;
  engine::Ref<engine::Object> pointLove3;
  /// Bodies the blast sets moving.
  std::vector<engine::Ref<engine::Rigidbody2D>> rigisColision;
  /// The background canvas, drawn for the stage's camera.
  engine::Ref<engine::Canvas> canvasBG;
  /// Hidden until the lonely man carries it.
  engine::Ref<engine::SpriteRenderer> bomb;
  /// The blast, inactive until it goes off.
  engine::Ref<engine::Object> explosion;
  /// Off-stage, where he fetches the bomb.
  engine::Ref<engine::Object> positionMoveOutHumainGame;
  /// Where the bomb is set down beside the couples.
  engine::Ref<engine::Object> positionMoveInHumainGame;
  /// The kept step sound, made by Step2.
  engine::Ref<AudioPlayer> soundWalk;
  StepAction stepAction = StepAction::Step1;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humanNormalMain", &LoveStoryChap1Stage4::humanNormalMain, engine::Required);
    f.Add("humanNormalGirlLove1", &LoveStoryChap1Stage4::humanNormalGirlLove1, engine::Required);
    f.Add("humanNormalLove1", &LoveStoryChap1Stage4::humanNormalLove1, engine::Required);
    f.Add("humanNormalGirlLove2", &LoveStoryChap1Stage4::humanNormalGirlLove2, engine::Required);
    f.Add("humanNormalLove2", &LoveStoryChap1Stage4::humanNormalLove2, engine::Required);
    f.Add("humanNormalGirlLove3", &LoveStoryChap1Stage4::humanNormalGirlLove3, engine::Required);
    f.Add("humanNormalLove3", &LoveStoryChap1Stage4::humanNormalLove3, engine::Required);
    f.Add("meshPart0HumanMain", &LoveStoryChap1Stage4::meshPart0HumanMain, engine::Required);
    f.Add("meshPart1HumanMain", &LoveStoryChap1Stage4::meshPart1HumanMain, engine::Required);
    f.Add("groupLove1", &LoveStoryChap1Stage4::groupLove1, engine::Required);
    f.Add("groupLove2", &LoveStoryChap1Stage4::groupLove2, engine::Required);
    f.Add("groupLove3", &LoveStoryChap1Stage4::groupLove3, engine::Required);
    f.Add("pointLove1", &LoveStoryChap1Stage4::pointLove1, engine::Required);
    f.Add("pointLove2", &LoveStoryChap1Stage4::pointLove2, engine::Required);
    f.Add("pointLove3", &LoveStoryChap1Stage4::pointLove3, engine::Required);
    f.Add("rigisColision", &LoveStoryChap1Stage4::rigisColision, engine::Required);
    // Only gives the background its camera; the story is told without it.
    f.Add("canvasBG", &LoveStoryChap1Stage4::canvasBG);
    f.Add("bomb", &LoveStoryChap1Stage4::bomb, engine::Required);
    f.Add("explosion", &LoveStoryChap1Stage4::explosion, engine::Required);
    f.Add("positionMoveOutHumainGame", &LoveStoryChap1Stage4::positionMoveOutHumainGame, engine::Required);
    f.Add("positionMoveInHumainGame", &LoveStoryChap1Stage4::positionMoveInHumainGame, engine::Required);
  }

  void OnCreate() override;
  void OnStart() override;
  void SetDataStart() override;

 private:
  /// One couple of Step2 to Step4: its girl, boy, group, bench and how it faces.
  struct Couple {
    HumanPrincess* girl;
    HumanNormal* boy;
    engine::Object* group;
    engine::Object* bench;
    /// Facings while walking and when stopped.
    Side girlWalking, boyWalking, girlStopped, boyStopped;
  };

  engine::Routine RunStep();

  void LonelyManSits();
  /// The couple walks to its bench and sits down; the last one brings the lonely man's idea and
  /// the question.
  void CoupleArrives(const Couple& couple, bool first, bool last);
  void TheBomb();
  void TheBlast();
};
