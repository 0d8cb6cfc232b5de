#include "app/program.h"

#include "app/application_title.h"
#include "app/browser/addresses.h"
#include "app/lifecycle/profile_folder.h"
#include "built_in_settings.h"
#include "platform/application.h"

std::unique_ptr<platform::BrowserLoader> GlobalBrowserLoader;
std::unique_ptr<TMainForm> MainForm;
std::unique_ptr<TFormSplashForm> FormSplashForm;

namespace {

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
  platform::ProgramInstance instance;
  if (instance.HandOverToRunningInstance(profileFolder)) return 0;

  GlobalBrowserLoader = StartBrowserLoader(profileFolder);
  platform::SetApplicationTitle(kApplicationTitle);
  platform::InitializeApplication();

  MainForm = std::make_unique<TMainForm>(*GlobalBrowserLoader);
  FormSplashForm = std::make_unique<TFormSplashForm>();
  instance.PresentOnLaterStarts(MainForm->Form);
  platform::RunApplication(MainForm->Form);

  FormSplashForm.reset();
  MainForm.reset();
  GlobalBrowserLoader.reset();
  return 0;
}
