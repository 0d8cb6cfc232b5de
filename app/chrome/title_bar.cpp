// The title bar: moving the window by its title, the caption buttons' hover colours, minimising,
// and the resize strips along the right and bottom edges.

#include "app/chrome/caption_colors.h"
#include "app/main_form.h"

using platform::TMouseButton;

// Sets the first cursors and the mouse handlers. Clicks are connected in ConnectCommands, and the
// enter handler of LabelMenu in ConnectMenus, which is why only its leave handler appears here.
void TMainForm::ConnectTitleBar() {
  LabelAyuda.SetCursor(platform::crHelp);
  PnlBottom.SetCursor(platform::crSizeNS);
  PnlRight.SetCursor(platform::crSizeWE);

  CaptionForm.SetOnMouseDown([this](TMouseButton button) { CaptionFormMouseDown(button); });
  LabelMenu.SetOnMouseLeave([this] { LabelMenuMouseLeave(); });
  LabelAyuda.SetOnMouseEnter([this] { LabelAyudaMouseEnter(); });
  LabelAyuda.SetOnMouseLeave([this] { LabelAyudaMouseLeave(); });
  LabelMinimize.SetOnMouseEnter([this] { LabelMinimizeMouseEnter(); });
  LabelMinimize.SetOnMouseLeave([this] { LabelMinimizeMouseLeave(); });
  LabelMaximize.SetOnMouseEnter([this] { LabelMaximizeMouseEnter(); });
  LabelMaximize.SetOnMouseLeave([this] { LabelMaximizeMouseLeave(); });
  LabelClose.SetOnMouseEnter([this] { LabelCloseMouseEnter(); });
  LabelClose.SetOnMouseLeave([this] { LabelCloseMouseLeave(); });
  PnlBottom.SetOnMouseDown([this](TMouseButton button) { PnlBottomMouseDown(button); });
  PnlBottom.SetOnMouseMove([this] { PnlBottomMouseMove(); });
  PnlRight.SetOnMouseDown([this](TMouseButton button) { PnlRightMouseDown(button); });
  PnlRight.SetOnMouseMove([this] { PnlRightMouseMove(); });
}

void TMainForm::CaptionFormMouseDown(TMouseButton Button) {
  // Only the left button starts a move; the focus step below runs for every button.
  if (Button == platform::mbLeft) Form.BeginMoveDrag();
  FocusBrowser();
}

void TMainForm::CaptionFormClick() { FocusBrowser(); }

// The pointer over a caption button or gone from it: its background, and the keyboard back to
// the page.
void TMainForm::ColorCaptionButton(platform::Label& button, platform::TColor color) {
  // The colour comes first because FocusBrowser may run the internet check, which it does on each
  // enter and leave while the browser's host is visible.
  button.SetColor(color);
  FocusBrowser();
}

// Undoes the colour set by LabelMenuMouseEnter, which does not come through ColorCaptionButton
// because it also decides the menu's contents.
void TMainForm::LabelMenuMouseLeave() { ColorCaptionButton(LabelMenu, platform::clBlack); }

void TMainForm::LabelAyudaMouseEnter() { ColorCaptionButton(LabelAyuda, kCaptionHoverColor); }

void TMainForm::LabelAyudaMouseLeave() { ColorCaptionButton(LabelAyuda, platform::clBlack); }

void TMainForm::LabelMinimizeMouseEnter() { ColorCaptionButton(LabelMinimize, kCaptionHoverColor); }

void TMainForm::LabelMinimizeMouseLeave() { ColorCaptionButton(LabelMinimize, platform::clBlack); }

void TMainForm::LabelMaximizeMouseEnter() { ColorCaptionButton(LabelMaximize, kCaptionHoverColor); }

void TMainForm::LabelMaximizeMouseLeave() { ColorCaptionButton(LabelMaximize, platform::clBlack); }

// The close button has its own hover colour. These values hold blue in the high byte and red in
// the low one: 1846212 is 0x1C2BC4, shown as #C42B1C.
void TMainForm::LabelCloseMouseEnter() { ColorCaptionButton(LabelClose, kCloseButtonHoverColor); }

void TMainForm::LabelCloseMouseLeave() { ColorCaptionButton(LabelClose, platform::clBlack); }

// Also runs for the system menu's item, through MenuSistemaMinimizarClick.
void TMainForm::LabelMinimizeClick() {
  Form.Minimize();
  FocusBrowser();
}

// While the window is maximized the strips are inert and show the ordinary arrow.
void TMainForm::PnlBottomMouseDown(TMouseButton Button) {
  if (Form.WindowState() == platform::wsMaximized || Button != platform::mbLeft) return;
  // A move over the strip while maximized leaves the ordinary arrow on it; this brings the resize
  // cursor back even if no move came between the restore and the press.
  PnlBottom.SetCursor(platform::crSizeNS);
  // No size is worked out here: the platform takes over the drag for the edge it is given.
  Form.BeginResizeDrag(platform::TWindowEdge::Bottom);
}

void TMainForm::PnlBottomMouseMove() {
  // Chosen anew on each move, because the handler of window state changes does not touch the
  // strips' cursors.
  PnlBottom.SetCursor(Form.WindowState() == platform::wsMaximized ? platform::crDefault : platform::crSizeNS);
}

void TMainForm::PnlRightMouseDown(TMouseButton Button) {
  if (Form.WindowState() == platform::wsMaximized || Button != platform::mbLeft) return;
  // The counterpart of the bottom strip, for the window's width.
  Form.BeginResizeDrag(platform::TWindowEdge::Right);
}

void TMainForm::PnlRightMouseMove() {
  PnlRight.SetCursor(Form.WindowState() == platform::wsMaximized ? platform::crDefault : platform::crSizeWE);
}
