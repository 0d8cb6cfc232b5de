// Title-bar and menu commands that the web application answers to as typed keys.

#include "app/main_form.h"

#include <array>

namespace {

using platform::VirtualKey;

constexpr platform::KeyPress Down(VirtualKey key) { return {key, true}; }
constexpr platform::KeyPress Up(VirtualKey key) { return {key, false}; }

}  // namespace

void TMainForm::SendKeysToPage(std::span<const platform::KeyPress> keys) {
  if (!ShowsTheWebApplicationOnline()) return;
  WVWindowParent1.SetFocus();
  platform::SendKeyPresses(WVWindowParent1, keys);
}

// The web application's help.
void TMainForm::LabelAyudaClick() {
  constexpr std::array keys{Down(VirtualKey::F1), Up(VirtualKey::F1)};
  SendKeysToPage(keys);
}

// The web application's open command.
void TMainForm::MenuAbrirClick() {
  constexpr std::array keys{Down(VirtualKey::Control), Down(VirtualKey::A), Up(VirtualKey::A), Up(VirtualKey::Control)};
  SendKeysToPage(keys);
}

// The web application's about page.
void TMainForm::MenuAcercaClick() {
  constexpr std::array keys{Down(VirtualKey::F2), Up(VirtualKey::F2)};
  SendKeysToPage(keys);
}
