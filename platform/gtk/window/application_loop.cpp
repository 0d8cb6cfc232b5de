// The program's event loop, run for its main form, and its end.

#include "platform/application.h"

#include "platform/form.h"
#include "platform/gtk/desktop/later_starts.h"
#include "platform/gtk/loop/program_handler_hold.h"
#include "platform/gtk/window/main_form_mark.h"
#include "platform/gtk/window/modal_loops.h"

#include <gtk/gtk.h>

namespace platform {

void RunApplication(Form& mainForm) {
  // A close that the main form allows ends the program (see Form's close request).
  g_object_set_data(G_OBJECT(mainForm.Window()), gtk::kMainFormKey, GINT_TO_POINTER(1));
  mainForm.Show();
  gtk_main();
  g_object_set_data(G_OBJECT(mainForm.Window()), gtk::kMainFormKey, nullptr);
  gtk::AllowProgramHandlersAgain();
}

// There is no way back: wherever it is asked, from inside any number of dialogs and menus, every
// one of them ends and nothing of the program runs again; the handlers that opened them finish
// their own steps as their loops return, and then the event loop ends.
void TerminateApplication() {
  if (gtk_main_level() == 0) return;
  gtk::EndProgramHandlers();
  gtk::EndModalLoops();
  gtk_main_quit();
}

void ProgramInstance::PresentOnLaterStarts(Form& mainForm) {
  if (registration_) gtk::PresentWindowOnLaterStarts(*registration_, mainForm.Window());
}

}  // namespace platform
