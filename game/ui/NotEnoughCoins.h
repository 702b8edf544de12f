#pragma once
// The not-enough-coins popup: offers the free gift or closing, and reports the answer to whoever
// opened it once the popup has closed. Present once in the scene, reachable through Instance. It
// is shown while the game time scale is 0, so its animator runs on unscaled time.
//
// Openers assign `callback` right after Show(); it is not cleared, each opener sets its own.
#include <functional>

#include "engine/ui/Button.h"
#include "game/ui/PopupBase.h"

class NotEnoughCoins : public PopupBase {
 public:
  /// The player's answer.
  enum class NumberTypeClick { Close = 0, FreeGiff = 2 };

  /// The scene's popup, set at creation and empty once it is destroyed.
  static inline engine::Ref<NotEnoughCoins> Instance;

  /// Receives the answer when the popup has closed.
  std::function<void(NumberTypeClick)> callback;
  engine::Ref<engine::Button> buttonOpenShowFreeGift;
  engine::Ref<engine::Button> buttonClose;
  NumberTypeClick numberTypeClick = NumberTypeClick::Close;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PopupBase::DescribeFields(f);
    f.Add("buttonOpenShowFreeGift", &NotEnoughCoins::buttonOpenShowFreeGift);
    f.Add("buttonClose", &NotEnoughCoins::buttonClose);
    f.Add("numberTypeClick", &NotEnoughCoins::numberTypeClick);
  }

  /// The base's creation hook, Instance = this, then the button handlers.
  void OnCreate() override;
  void OnDestroy() override;

  /// Stores the callback.
  void SetValuePopup(std::function<void(NumberTypeClick)> callbackAnswer);
  /// "UIs/Button" and Hide, the answer left as it was (for a scene button; ignored while closing).
  void ClickButtonClose();

  /// The base's; then callback(numberTypeClick) when there is one.
  void CallHided() override;

 private:
  void Answer(NumberTypeClick answer);
};

/// Close 0 or FreeGiff 2; 1 is no answer.
namespace engine {
template <>
struct EnumValues<NotEnoughCoins::NumberTypeClick> {
  static constexpr bool Known(long long v) { return v == 0 || v == 2; }
};
}  // namespace engine
