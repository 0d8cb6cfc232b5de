#include "app/program.h"

#include "app/application_title.h"
#include "app/browser/addresses.h"
#include "app/lifecycle/cache_folder.h"
#include "app/lifecycle/profile_folder.h"
#include "app/main_form.h"
#include "app/program_identity.h"
#include "app/splash/splash_form.h"
#include "built_in_settings.h"
#include "platform/application.h"
#include "platform/browser_loader.h"

#include <chrono>
#include <cstdio>
#include <memory>

// The program's one browser loader and its two windows.
std::unique_ptr<platform::BrowserLoader> GlobalBrowserLoader;
std::unique_ptr<TMainForm> MainForm;
std::unique_ptr<TFormSplashForm> FormSplashForm;

namespace {

// A killed process of the engine ends once its threads have finished the system calls they were
// in: within a second even when the machine is busy writing. This is far beyond that.
constexpr std::chrono::seconds kBrowserEngineEndLimit{10};

std::unique_ptr<platform::BrowserLoader> StartBrowserLoader(const std::string& profileFolder) {
  auto loader = std::make_unique<platform::BrowserLoader>(profileFolder);
  if (!built_in::TrustedCertificatePem.empty())
    loader->TrustCertificateForHost(built_in::TrustedCertificatePem, HostWithoutPort(built_in::VendorHost));
  loader->Start();
  return loader;
}

}  // namespace

int RunProgram() {
  // Before anything else: a second start with the same profile would take the running copy's.
  const std::string profileFolder = ProfileFolder();
  const platform::ProgramIdentity identity = ProgramIdentity();
  platform::ProgramInstance instance(identity);
  if (instance.HandOverToRunningInstance(profileFolder)) return 0;

  platform::SetApplicationTitle(kApplicationTitle);
  // The toolkit first: the engine's web context, made as the loader starts, looks at the display.
  platform::InitializeApplication(identity);
  GlobalBrowserLoader = StartBrowserLoader(profileFolder);

  MainForm = std::make_unique<TMainForm>(*GlobalBrowserLoader);
  FormSplashForm = std::make_unique<TFormSplashForm>();
  instance.PresentOnLaterStarts(MainForm->Form);
  platform::RunApplication(MainForm->Form);

  FormSplashForm.reset();
  MainForm.reset();
  GlobalBrowserLoader.reset();
  // The profile was wiped when the user confirmed the exit, but the browser engine's processes
  // outlive the browsers and go on writing into it (a page saving its data as its window goes
  // away, data kept in memory until then): once they have ended, what they wrote goes too.
  // Whatever stays is wiped when the program starts again; it ends all the same.
  if (!DeleteCacheFolderForGood(kBrowserEngineEndLimit))
    std::fprintf(stderr,
                 "%s: la carpeta de datos del navegador %s no se ha podido borrar del todo; se volverá a "
                 "borrar al abrir el programa.\n",
                 kApplicationTitle, profileFolder.c_str());
  return 0;
}
