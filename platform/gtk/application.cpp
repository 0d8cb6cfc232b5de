/*
 * Sets up GTK, then runs its main loop around the main form until that form's window is destroyed
 * or TerminateApplication is called. InitializeApplication comes first, since it opens the display
 * and registers the program's resources.
 */
#include "platform/application.h"

#include "platform/form.h"
#include "platform/gtk/glib_handles.h"
#include "platform/gtk/program_resources.h"

#include <gtk/gtk.h>

#include <string>

namespace platform {
namespace {
constexpr char kProgramIcon[] = "/com/tarnwell/QuelvoPlayer/images/quelvo-player.png";
}  // namespace

void InitializeApplication() {
  gtk_init(nullptr, nullptr);
  gtk::RegisterProgramResources();
  gtk::GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_resource(kProgramIcon, nullptr));
  // Without a readable icon the program still starts, with no default icon set.
  if (icon) gtk_window_set_default_icon(icon.get());
}

void SetApplicationTitle(std::string_view title) {
  // GLib keeps the first name it is given; a later call only logs a warning.
  g_set_application_name(std::string(title).c_str());
}

std::string ApplicationTitle() {
  const char* name = g_get_application_name();
  return name != nullptr ? name : "";
}

void RunApplication(Form& mainForm) {
  // The program ends when its main window is gone.
  const gulong destroyed = g_signal_connect(mainForm.Window(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) {
                                              TerminateApplication();
                                            }),
                                            nullptr);
  mainForm.Show();
  gtk_main();
  if (g_signal_handler_is_connected(mainForm.Window(), destroyed)) g_signal_handler_disconnect(mainForm.Window(), destroyed);
}

void TerminateApplication() {
  // gtk_main_quit needs a running loop, and ends only the innermost one.
  if (gtk_main_level() > 0) gtk_main_quit();
}

void Sleep(unsigned milliseconds) {
  // Widened before multiplying, so that long waits do not overflow 32 bits. The thread blocks, and
  // no events run meanwhile.
  g_usleep(static_cast<gulong>(milliseconds) * 1000);
}

}  // namespace platform
