// Title-bar and menu commands that the web application answers to as typed keys.

#include "app/main_form.h"
#include "app/net/check_internet_connection.h"

#include <array>

namespace {

constexpr std::uint8_t VK_CONTROL = 0x11;
constexpr std::uint8_t VK_A = 0x41;
constexpr std::uint8_t VK_F1 = 0x70;
constexpr std::uint8_t VK_F2 = 0x71;

constexpr platform::KeyPress Down(std::uint8_t key) { return {key, true}; }
constexpr platform::KeyPress Up(std::uint8_t key) { return {key, false}; }

}  // namespace

void TMainForm::SendKeysToPage(std::span<const platform::KeyPress> keys) {
  if (!WVWindowParent1.Visible() || !CheckInternetConnection()) return;
  WVWindowParent1.SetFocus();
  platform::SendKeyPresses(WVWindowParent1, keys);
}

// The web application's help.
void TMainForm::LabelAyudaClick() {
  constexpr std::array keys{Down(VK_F1), Up(VK_F1)};
  SendKeysToPage(keys);
}

// The web application's open command.
void TMainForm::MenuAbrirClick() {
  constexpr std::array keys{Down(VK_CONTROL), Down(VK_A), Up(VK_A), Up(VK_CONTROL)};
  SendKeysToPage(keys);
}

// The web application's about page.
void TMainForm::MenuAcercaClick() {
  constexpr std::array keys{Down(VK_F2), Up(VK_F2)};
  SendKeysToPage(keys);
}
