#pragma once
// Physics level 10, the slowed rock and box: the rock and box puzzle of level 9 retimed. The rock
// gets a harder push but 1.3 s after Play it is slowed to a quarter of its speed and almost loses
// its weight, so that it drifts down slowly, while the box falls after a 2.5 s walk.
//
// The scene decides the answer: the man below the left ledge stands well out from its end, so the
// slowed rock drifts down onto him only seconds later, and the box's victim below the right
// ledge (flagged correct) dies first. The push of 170 rolls the rock off the ledge's end just
// before it is slowed, so it floats across the gap and down onto him, more than a second after the
// box's victim; its pusher walks slower than it rolls.
#include "engine/core/Registry.h"
#include "game/stages/physics/RockAndBoxStage.h"

class PhysicalChap1Stage10 : public RockAndBoxStage {
 public:
  /// The rock's push, the two walks and the slowing of the rock.
  PhysicalChap1Stage10() : RockAndBoxStage(Push{170, 1, 2.5f, 1.3f}) {}

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    RockAndBoxStage::DescribeFields(f);
  }
};
