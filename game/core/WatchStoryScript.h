#pragma once
// The story banner, shown while the story runs until the question.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

class WatchStoryScript : public engine::Component {
 public:
  /// States "Show" and "Hide".
  engine::Ref<engine::Animator> animator;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("animator", &WatchStoryScript::animator);
  }

  void Show();
  /// Plays "Hide" unless the banner is already hidden or hiding.
  void Hide();
};
