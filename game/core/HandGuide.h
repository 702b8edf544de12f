#pragma once
// The hand guide: an animated hand that taps twice over each of a list of points in turn, vanishing
// for half a second between them, until stopped. Present once in the scene; reached through
// `instance`.
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/routine/Routine.h"

class HandGuide : public engine::Component {
 public:
  /// The scene's hand guide, set at creation and empty once it is destroyed.
  static inline engine::Ref<HandGuide> instance;

  /// The hand: a skeleton with the animations "Touch" and "Idle".
  engine::Ref<engine::SkeletonAnimation> handTouch;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("handTouch", &HandGuide::handTouch);
  }

  /// Taps in taken before the hand moves on.
  static constexpr int kTapsPerPoint = 2;
  /// Game seconds the hand stays away between two points.
  static constexpr float kPauseSeconds = 0.5f;

  /// Starts the guide over `positions` (world x, y), each offset by (spaceX, spaceY). A guide still
  /// running is stopped first, so only one hand ever moves.
  void SetupShowHandGuide(std::vector<engine::Vec2> positions, float spaceX, float spaceY);
  /// Stops the guide, if any, and hides the hand.
  void StopShowHandGuide();
  /// The guide routine is running.
  bool IsGuiding() const { return guide_.IsRunning(); }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Routine Guide(std::vector<engine::Vec2> positions, float spaceX, float spaceY);
  void SetHandVisible(bool visible);

  engine::RoutineHandle guide_;
};
