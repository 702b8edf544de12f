#pragma once
// Physics level 9, rock and box: the left man pushes the rock at once, the right man walks for 3 s
// before he shoves the box; only the box's victim ends the level.
//
// The scene decides the answer: the rock rolls off the left ledge straight onto the man standing
// below its end (flagged correct), a couple of seconds before the box, shoved off the right ledge
// after the walk, lands on the other man. A push of 150 sets the rock (mass 1) rolling at about 2
// units/s, faster than its pusher walks; the box slides on a low friction so that the shove of 100
// tips it over the ledge's end.
#include "engine/core/Registry.h"
#include "game/stages/physics/RockAndBoxStage.h"

class PhysicalChap1Stage9 : public RockAndBoxStage {
 public:
  /// The rock's push, the two walks and the slowing of the rock.
  PhysicalChap1Stage9() : RockAndBoxStage(Push{150, 2, 3, 0}) {}

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    RockAndBoxStage::DescribeFields(f);
  }
};
