#pragma once
// A bet button of the question panel: its coin value and its two looks (selected or not).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class BetButton : public engine::Component {
 public:
  /// The bet's coins, set in the scene.
  int valueBet = 0;
  engine::SpriteRef spriteNonSelect;
  engine::SpriteRef spriteSelected;
  /// The image that shows the look.
  engine::Ref<engine::Image> imageSelect;
  /// The label: a coin icon, a blank and the value.
  engine::Ref<engine::Text> textBet;
  bool isSelected = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("valueBet", &BetButton::valueBet);
    f.Add("spriteNonSelect", &BetButton::spriteNonSelect);
    f.Add("spriteSelected", &BetButton::spriteSelected);
    f.Add("imageSelect", &BetButton::imageSelect);
    f.Add("textBet", &BetButton::textBet);
    f.Add("isSelected", &BetButton::isSelected);
  }

  /// The clickable part (the button on this object).
  engine::Button* button() const { return object()->GetComponent<engine::Button>(); }

  /// Stores the state and shows the matching look.
  void SetSelect(bool selected);
  /// Offered (the wallet covers it) or not: a bet not offered cannot be tapped and its label is
  /// dimmed along with the button's own disabled tint.
  void SetOffered(bool offered);

  /// The label "<sprite=0> " + valueBet, unselected.
  void OnStart() override;
};
