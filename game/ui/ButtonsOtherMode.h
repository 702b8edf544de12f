#pragma once
// One side mode's pair of buttons on the other-modes panel: open the mode (only once unlocked) and
// unlock it once for priceUnlock coins. Too few coins close the panel into the not-enough-coins
// popup, whose free-gift answer opens the free gift. A press on unlock while the mode is already
// unlocked is ignored, so the price is never taken twice.
#include <functional>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/NotEnoughCoins.h"

class PanelOtherMode;

class ButtonsOtherMode : public engine::Component {
 public:
  /// Run after a successful unlock (the panel sets it: the event and the unlock preference).
  std::function<void()> callbackUnlockMode;
  /// The lock overlay, shown while locked.
  engine::Ref<engine::Object> unlockOj;
  engine::Ref<engine::Text> textPriceUnlock;
  engine::Ref<engine::Text> textTitle;
  /// The price in coins (scene setting).
  int priceUnlock = 300;
  /// Opens the mode; interactable only when unlocked.
  engine::Ref<engine::Button> buttonOpenMode;
  engine::Ref<engine::Button> buttonUnlockMode;
  engine::Ref<engine::Image> imageBG;
  engine::SpriteRef spriteLock;
  engine::SpriteRef spriteUnLock;
  /// Its panel, for the title colours.
  engine::Ref<PanelOtherMode> panelOtherMode;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("unlockOj", &ButtonsOtherMode::unlockOj);
    f.Add("textPriceUnlock", &ButtonsOtherMode::textPriceUnlock);
    f.Add("textTitle", &ButtonsOtherMode::textTitle);
    f.Add("priceUnlock", &ButtonsOtherMode::priceUnlock);
    f.Add("buttonOpenMode", &ButtonsOtherMode::buttonOpenMode);
    f.Add("buttonUnlockMode", &ButtonsOtherMode::buttonUnlockMode);
    f.Add("imageBG", &ButtonsOtherMode::imageBG);
    f.Add("spriteLock", &ButtonsOtherMode::spriteLock);
    f.Add("spriteUnLock", &ButtonsOtherMode::spriteUnLock);
    f.Add("panelOtherMode", &ButtonsOtherMode::panelOtherMode);
  }

  /// The unlock handler and the price label.
  void OnStart() override;

  /// The unlocked look (true) or the locked one (false).
  void SetActiveUnlockOj(bool isEnable);
  /// Whether the unlocked look is on.
  bool isUnlocked() const { return unlocked_; }
  /// The answer of the not-enough-coins popup opened by an unlock: the free gift, or nothing.
  void CallShowNotEnoughCoin(NotEnoughCoins::NumberTypeClick answer);
  /// The unlock button's press.
  void ClickUnlock();

 private:
  bool unlocked_ = false;
};
