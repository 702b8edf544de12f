#pragma once
// Debug widget of the main menu: type an amount (negative takes) and add it to the wallet.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

class SetCoin : public engine::Component {
 public:
  /// The scene's widget, set at creation and empty once it is destroyed.
  static inline engine::Ref<SetCoin> instance;

  engine::Ref<engine::InputField> textCoin;
  /// The widget's button; it calls AddCoin.
  engine::Ref<engine::Button> buttonAddCoin;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("textCoin", &SetCoin::textCoin);
    f.Add("buttonAddCoin", &SetCoin::buttonAddCoin);
  }

  void OnCreate() override;
  void OnDestroy() override;

  /// The typed amount added to the wallet (which stays at 0 or above) and shown on the counter.
  void AddCoin();

  /// A decimal integer (blanks around it and a sign allowed); 0 for anything else, out-of-range
  /// numbers included.
  static int ReadDecimal(const std::string& text);
};
