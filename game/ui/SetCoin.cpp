/*
 * Turns the typed text into a whole number and adds it to the wallet on a button press; SetLevel
 * parses its input with the same static ReadDecimal.
 */
#include "game/ui/SetCoin.h"

#include <charconv>

#include "game/ui/CoinManager.h"

STORYBET_REGISTER_COMPONENT(SetCoin, "SetCoin")

int SetCoin::ReadDecimal(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return 0;
  const size_t last = text.find_last_not_of(" \t");
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over.
  if (*begin == '+') ++begin;
  int value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // The whole text must be used up: "12a" stops at the letter and gives 0.
  return ec == std::errc() && ptr == end ? value : 0;
}

void SetCoin::OnCreate() {
  instance = engine::Ref<SetCoin>(this);
  const engine::Ref<SetCoin> self(this);
  if (buttonAddCoin)
    buttonAddCoin->onClick.AddListener([self] {
      if (self) self->AddCoin();
    });
}

void SetCoin::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void SetCoin::AddCoin() {
  CoinManager* wallet = CoinManager::Instance();
  if (!wallet) return;
  wallet->AddCoin(ReadDecimal(textCoin ? textCoin->text() : std::string()));
  wallet->UpdateTextCoin();
}
