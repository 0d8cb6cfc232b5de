/*
 * Reads back state that controls keep inside, answering with an empty or false value where the
 * widget, environment or view asked about does not exist.
 */
#include "platform/test_observers.h"

#include "platform/gtk/browser/browser_environment.h"
#include "platform/gtk/browser/browser_view.h"
#include "platform/gtk/window/label_text.h"

#include <gtk/gtk.h>

namespace platform {

std::string TestObservers::FontFace(const Label& label) {
  GtkLabel* text = gtk::LabelText(label.Widget());
  if (text == nullptr) return "";
  PangoFontDescription* font = nullptr;
  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(text));
  // GTK hands out a newly allocated description here, which this method must free.
  gtk_style_context_get(style, gtk_style_context_get_state(style), GTK_STYLE_PROPERTY_FONT, &font, nullptr);
  if (font == nullptr) return "";
  const char* family = pango_font_description_get_family(font);
  // The family name belongs to the description, so it is copied before that is freed; a font
  // without a family gives an empty face.
  std::string face = family != nullptr ? family : "";
  pango_font_description_free(font);
  return face;
}

BalloonDelivery TestObservers::LastBalloonDelivery(const TrayIcon& icon) { return icon.lastDelivery_; }

std::vector<DownloadListRow> TestObservers::DefaultDownloadDialogRows(const Browser& browser) {
  BrowserLoader::Environment* environment = browser.loader_.SharedEnvironment();
  if (browser.ViewWidget() == nullptr || environment == nullptr) return {};
  return environment->downloads->List().Rows();
}

bool TestObservers::PagePlaysVideo(const Browser& browser) {
  // Both pointers may be null, and either one being so means no video.
  return browser.view_ && browser.view_->videoKeepsScreenAwake && browser.view_->videoKeepsScreenAwake->PagePlaysVideo();
}

}  // namespace platform
