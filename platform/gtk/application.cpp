#include "platform/application.h"

#include "platform/form.h"
#include "platform/gtk/program_resources.h"

#include <gtk/gtk.h>

#include <string>

namespace platform {

void InitializeApplication() {
  gtk_init(nullptr, nullptr);
  gtk::RegisterProgramResources();
}

void SetApplicationTitle(std::string_view title) {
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
  if (gtk_main_level() > 0) gtk_main_quit();
}

void Sleep(unsigned milliseconds) {
  g_usleep(static_cast<gulong>(milliseconds) * 1000);
}

}  // namespace platform
