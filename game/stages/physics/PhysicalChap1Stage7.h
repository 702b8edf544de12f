#pragma once
// Physics level 7, laser and mirrors: a gunner aims a laser, men hold mirrors that bounce the beam
// from one to the next, and the beam ends at one of them. After Play the gunner fires; the beam is
// drawn segment by segment, and the man at its end dies as the last segment starts; his mirror
// drops.
//
// The beam's path is laid out in the scene (the segments in `listLine`, in beam order): from the
// gun across the floor to the first mirror, up to the mirror on the high ledge, and down across
// the room to the man at the far right (flagged correct). No physics decides this level but his
// falling mirror.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "game/actors/HumanNormal.h"
#include "game/stages/physics/PhysicsPuzzleStage.h"

class PhysicalChap1Stage7 : public PhysicsPuzzleStage {
 public:
  enum class StepAction { Step1 = 0, Step2 = 1 };
  StepAction stepAction = StepAction::Step1;

  /// The men whose mirrors pass the beam on.
  std::vector<engine::Ref<HumanNormal>> humansNormalGlass;
  engine::Ref<HumanNormal> humanNormalGun;
  /// The man at the beam's end (he holds a mirror too).
  engine::Ref<HumanNormal> humanNormalDead;
  /// His mirror: it gets a body when he dies, so that it falls.
  engine::Ref<engine::Object> glassHumanDead;
  /// The beam's segments in beam order, each filled with its first child's image.
  std::vector<engine::Ref<engine::Image>> listLine;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    ChapStageBase::DescribeFields(f);
    f.Add("humansNormalGlass", &PhysicalChap1Stage7::humansNormalGlass, engine::Required);
    f.Add("humanNormalGun", &PhysicalChap1Stage7::humanNormalGun, engine::Required);
    f.Add("humanNormalDead", &PhysicalChap1Stage7::humanNormalDead, engine::Required);
    f.Add("glassHumanDead", &PhysicalChap1Stage7::glassHumanDead, engine::Required);
    f.Add("listLine", &PhysicalChap1Stage7::listLine, engine::Required);
  }

  /// Seconds to draw one segment of the beam.
  static constexpr float kSegmentSeconds = 0.3f;

  void OnCreate() override;
  void OnStart() override;

 private:
  engine::Routine RunStep();
  /// Draws the beam segment by segment; the man at its end dies as the last one starts.
  engine::Routine LaserRoutine();
  /// A sequence filling segment `i` and its child image to 1.
  engine::Sequence FillSegment(size_t i);
  /// The image on a segment's first child, or nullptr.
  static engine::Image* ChildImage(engine::Image* segment);
  void KillAtBeamEnd();
};
