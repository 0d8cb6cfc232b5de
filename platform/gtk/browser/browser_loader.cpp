/*
 * Builds the WebKit context that browsers share, with its data manager, downloads, permission
 * answers and media bus. Start() makes the data folder, then the environment; a failure in either
 * leaves a message through Fail() and no environment, while success sets ready_ later, from an
 * idle callback. The trusted certificate is read only while the environment is built, so it must
 * be given before Start(); the download folder can change at any time.
 */
#include "platform/browser_loader.h"

#include "platform/gtk/browser/browser_environment.h"
#include "platform/gtk/browser/browser_sandbox.h"
#include "platform/gtk/loop/handler_hold.h"
#include "platform/gtk/desktop/software_drawing.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <utility>

namespace platform {

BrowserLoader::BrowserLoader(std::string userDataFolder)
    : userDataFolder_(std::move(userDataFolder)), delivery_(std::make_unique<gtk::HandlerDelivery>()) {}

BrowserLoader::~BrowserLoader() {
  // The waiting callback holds a bare pointer to this loader and would run on a destroyed object.
  if (pendingReady_ != 0) g_source_remove(pendingReady_);
}

void BrowserLoader::TrustCertificateForHost(std::string_view certificatePem, std::string_view host) {
  trustedCertificatePem_ = certificatePem;
  trustedHost_ = host;
}

void BrowserLoader::SetDownloadFolder(std::string folder) {
  downloadFolder_ = std::move(folder);
  // Before Start() succeeds there is nobody to tell: the stored folder is handed over by
  // CreateEnvironment().
  if (environment_) environment_->downloads->SetFolder(downloadFolder_);
}

void BrowserLoader::Start() {
  if (started_) return;
  // Set before the steps that can fail, so a failed start is not tried again and its message
  // stays.
  started_ = true;
  if (!MakeUserDataFolder()) return;
  environment_ = CreateEnvironment();
  if (!environment_) return;
  // Readiness is announced through the event loop, never from inside Start(); ahead of the
  // events waiting there, so that a window's first look at the loader finds it ready.
  pendingReady_ = g_idle_add_full(
      G_PRIORITY_HIGH,
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<BrowserLoader*>(data);
        // Cleared because the source goes when this callback returns: the destructor must not
        // remove an id that no longer exists.
        self->pendingReady_ = 0;
        self->delivery_->Deliver([self] { self->ready_ = true; });
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

bool BrowserLoader::Initialized() const { return ready_; }

// The message itself is the error flag, so Fail() needs a text that is not empty.
bool BrowserLoader::InitializationError() const { return !errorMessage_.empty(); }

void BrowserLoader::Fail(std::string message) { errorMessage_ = std::move(message); }

bool BrowserLoader::MakeUserDataFolder() {
  // A folder that already exists counts as success and keeps its permissions; 0700 applies only to
  // folders created here.
  if (g_mkdir_with_parents(userDataFolder_.c_str(), 0700) == 0) return true;
  // Copied at once, since the calls that build the message may change errno.
  const int error = errno;
  // The path may hold any bytes; the message must be valid UTF-8.
  gtk::GCharPtr folder(g_filename_display_name(userDataFolder_.c_str()));
  Fail(std::string("No se pudo iniciar el navegador integrado: no se pudo crear la carpeta de datos \"") +
       folder.get() + "\" (" + g_strerror(error) + ").");
  return false;
}

std::unique_ptr<BrowserLoader::Environment> BrowserLoader::CreateEnvironment() {
  auto environment = std::make_unique<Environment>();
  environment->pageMediaBus = gtk::PageMediaBus::Start();
  // Without the bus the browser still starts, only with no desktop media player.
  if (environment->pageMediaBus)
    environment->desktopMediaPlayer = std::make_unique<gtk::DesktopMediaPlayer>(*environment->pageMediaBus);
  environment->dataManager = gtk::AdoptObject(webkit_website_data_manager_new(
      "base-data-directory", userDataFolder_.c_str(), "base-cache-directory", userDataFolder_.c_str(), nullptr));
  {
    // Lives until the end of this block, so it covers the context's creation and nothing later.
    const auto withoutOpenGl = gtk::EngineUiWithoutOpenGl(gdk_display_get_default());
    environment->context = gtk::AdoptObject(
        webkit_web_context_new_with_website_data_manager(environment->dataManager.get()));
  }
  if (!environment->dataManager || !environment->context) {
    Fail("No se pudo iniciar el navegador integrado: el motor del navegador no está disponible.");
    return nullptr;
  }
  gtk::RunPagesInTheSandbox(environment->context.get());
  webkit_website_data_manager_set_tls_errors_policy(environment->dataManager.get(), WEBKIT_TLS_ERRORS_POLICY_FAIL);

  if (!trustedCertificatePem_.empty()) {
    GError* error = nullptr;
    gtk::GObjectPtr<GTlsCertificate> certificate(
        g_tls_certificate_new_from_pem(trustedCertificatePem_.c_str(), -1, &error));
    // Frees the error at the end of this block, after its text has been copied into the message.
    gtk::GErrorPtr owned(error);
    if (!certificate) {
      Fail(std::string("No se pudo iniciar el navegador integrado: el certificado de confianza no es válido (") +
           (error != nullptr ? error->message : "") + ").");
      return nullptr;
    }
    webkit_web_context_allow_tls_certificate_for_host(environment->context.get(), certificate.get(),
                                                      trustedHost_.c_str());
  }
  environment->downloads = std::make_unique<gtk::Downloads>(environment->context.get());
  environment->downloads->SetFolder(downloadFolder_);
  environment->permissionAnswers = std::make_unique<gtk::PermissionAnswers>(environment->context.get());
  return environment;
}

}  // namespace platform
