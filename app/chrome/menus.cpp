// The main menu (from the menu button) and the system menu (from the logo).

#include "app/browser/addresses.h"
#include "app/chrome/caption_colors.h"
#include "app/main_form.h"
#include "platform/open_url.h"

namespace {
constexpr platform::TShortCut kAltF4 = 0x8073;
}  // namespace

void TMainForm::ConnectMenus() {
  PopupMenu.Alignment = platform::paCenter;
  PopupMenuSistema.Alignment = platform::paLeft;
  MenuSalir.SetShortCut(kAltF4);
  MenuSistemaSalir.SetShortCut(kAltF4);

  // A right click on the logo opens the system menu as well.
  ImageIcono.SetOnMouseDown([this](platform::TMouseButton button) {
    if (button != platform::mbRight) return;
    const platform::TPoint pointer = platform::CursorPos();
    PopupMenuSistema.Popup(pointer.X, pointer.Y);
  });

  // The menu's contents are decided as the pointer reaches the menu button.
  LabelMenu.SetOnMouseEnter([this] { LabelMenuMouseEnter(); });
}

void TMainForm::ImageIconoClick() {
  const platform::TPoint pointer = platform::CursorPos();
  PopupMenuSistema.Popup(pointer.X, pointer.Y);
  FocusBrowser();
}

void TMainForm::LabelMenuClick() {
  const platform::TPoint pointer = platform::CursorPos();
  PopupMenu.Popup(pointer.X, pointer.Y);
  FocusBrowser();
}

// The mouse always enters the menu button before it can be clicked, so the menu's contents are
// decided here: the commands that need the web application only while it is shown and online.
void TMainForm::LabelMenuMouseEnter() {
  LabelMenu.SetColor(kCaptionHoverColor);
  const bool online = ShowsTheWebApplicationOnline();
  if (online) WVWindowParent1.SetFocus();
  MenuAbrir.SetVisible(online);
  Separator4.SetVisible(online);
  MenuHistorial.SetVisible(online);
  MenuCerrarHistorial.SetVisible(online);
  Separator5.SetVisible(true);
  BuscarActualizacion.SetVisible(online);
  MenuAcerca.SetVisible(online);
  Separator2.SetVisible(online);
}

void TMainForm::MenuSistemaMinimizarClick() { LabelMinimizeClick(); }

void TMainForm::MenuReportarProblemaClick() { platform::OpenURL(ContactFormURL()); }
