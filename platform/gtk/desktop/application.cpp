#include "platform/application.h"

#include "platform/gtk/desktop/later_starts.h"
#include "platform/gtk/glib_handles.h"
#include "platform/gtk/loop/handler_hold.h"
#include "platform/gtk/program_resources.h"
#include "platform/gtk/desktop/software_drawing.h"

#include <gtk/gtk.h>

#include <string>

namespace platform {

void InitializeApplication(const ProgramIdentity& identity) {
  // GDK names the windows after these when it makes them: the program name is the X11 window
  // class's instance and the Wayland app id, the program class the X11 class. The toolkit's start
  // sets the class to the program name with a capital, so the class is set after it.
  g_set_prgname(identity.desktopId.c_str());
  {
    const auto withoutOpenGl = gtk::ToolkitWithoutOpenGl();
    gtk_init(nullptr, nullptr);
  }
  gdk_set_program_class(identity.desktopId.c_str());
  gtk::RegisterProgramResources();
  gtk::GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_resource(identity.iconResource.c_str(), nullptr));
  if (icon) gtk_window_set_default_icon(icon.get());
}

void SetApplicationTitle(std::string_view title) {
  g_set_application_name(std::string(title).c_str());
}

std::string ApplicationTitle() {
  const char* name = g_get_application_name();
  return name != nullptr ? name : "";
}

void Sleep(unsigned milliseconds) {
  g_usleep(static_cast<gulong>(milliseconds) * 1000);
}

std::string ProgramInstanceId(std::string_view desktopId, std::string_view profileFolder) {
  // A digest keeps the name valid on the bus whatever bytes the folder's path holds.
  gtk::GCharPtr digest(g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(profileFolder.data()), profileFolder.size()));
  return std::string(desktopId) + ".Profile" + std::string(digest.get(), 32);
}

struct ProgramInstance::Registration {
  gtk::GObjectPtr<GApplication> application;
  // The window that later starts bring forward, held weakly: once it is gone they bring nothing.
  GWeakRef window;
  // A later start's hand-over is one of the program's handlers: it waits for its turn while they
  // are held (the start-up pause, before the window is on the screen).
  gtk::HandlerDelivery delivery;

  Registration() { g_weak_ref_init(&window, nullptr); }
  ~Registration() { g_weak_ref_clear(&window); }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
};

ProgramInstance::ProgramInstance(const ProgramIdentity& identity) : desktopId_(identity.desktopId) {}
ProgramInstance::~ProgramInstance() = default;

bool ProgramInstance::HandOverToRunningInstance(const std::string& profileFolder) {
  const std::string id = ProgramInstanceId(desktopId_, profileFolder);
  auto registration = std::make_unique<Registration>();
  registration->application = gtk::AdoptObject(g_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  GError* error = nullptr;
  // With no session bus GLib registers the start as one that runs alone.
  if (!g_application_register(registration->application.get(), nullptr, &error)) {
    gtk::GErrorPtr owned(error);
    g_warning("Quelvo Player runs alone: %s", error != nullptr ? error->message : "");
    return false;
  }
  if (!g_application_get_is_remote(registration->application.get())) {
    registration_ = std::move(registration);
    return false;
  }
  g_application_activate(registration->application.get());
  // The request must leave before this start ends.
  if (GDBusConnection* bus = g_application_get_dbus_connection(registration->application.get()))
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  return true;
}

namespace gtk {

void PresentWindowOnLaterStarts(ProgramInstance::Registration& registration, GtkWidget* window) {
  g_weak_ref_set(&registration.window, window);
  g_signal_connect(registration.application.get(), "activate", G_CALLBACK(+[](GApplication*, gpointer data) {
                     auto* registration = static_cast<ProgramInstance::Registration*>(data);
                     registration->delivery.Deliver([registration] {
                       GObjectPtr<GtkWidget> window(static_cast<GtkWidget*>(g_weak_ref_get(&registration->window)));
                       if (window) gtk_window_present(GTK_WINDOW(window.get()));
                     });
                   }),
                   &registration);
}

}  // namespace gtk

}  // namespace platform
