#pragma once
// The multiplier announcement of the win panel: "x<N> Reward" with a rainbow effect that runs
// while it is open. It keeps the multiplier picked last (0 until the first pick of the run); the
// win panel reads it when the rewarded ad pays out.
#include <functional>

#include "engine/ui/Text.h"
#include "game/ui/PopupBase.h"

class PopupInforVictory : public PopupBase {
 public:
  /// Run when the show animation has ended, when set.
  std::function<void()> CallShowedEvent;
  engine::Ref<engine::Text> textButtonMultipleReward;
  /// The rainbow effect object, active while the announcement is open.
  engine::Ref<engine::Object> rainBownShowEffect;
  /// The multiplier picked last; 0 before any pick.
  int numberMultipleReward = 0;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PopupBase::DescribeFields(f);
    f.Add("textButtonMultipleReward", &PopupInforVictory::textButtonMultipleReward);
    f.Add("rainBownShowEffect", &PopupInforVictory::rainBownShowEffect);
    f.Add("numberMultipleReward", &PopupInforVictory::numberMultipleReward);
  }

  /// numberMultipleReward and the text "x<N> Reward".
  void SetMultiReward(int multipleNumber);
  /// The base's, the rainbow on, then CallShowedEvent.
  void CallShowed() override;
  /// The base's, then the rainbow off.
  void Hide() override;
};
