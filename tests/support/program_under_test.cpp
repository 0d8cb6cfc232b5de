/*
 * Sets up the program for a test: a temporary folder, the demo site on the built-in vendor port,
 * and a browser loader on which the main form is then built. The loader is made in the constructor
 * but runs only after StartLoader(), which leaves room to change its profile, certificate or
 * folder first. Tests then drive everything through RunUntil() and RunQuietly(), which process the
 * toolkit's events.
 */
#include "program_under_test.h"

#include "app/application_title.h"
#include "app/browser/addresses.h"
#include "built_in_settings.h"
#include "app/program_identity.h"
#include "platform/application.h"
#include "platform/event_loop.h"
#include "app/lifecycle/profile_folder.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::uint16_t PortOf(std::string_view hostAndPort) {
  // Takes what follows the last colon: "localhost:8443" gives 8443. Without a colon, rfind's npos
  // plus one wraps to 0 and the whole text is read as the number.
  return static_cast<std::uint16_t>(std::stoi(std::string(hostAndPort.substr(hostAndPort.rfind(':') + 1))));
}

}  // namespace

ProgramUnderTest::ProgramUnderTest(bool trustSiteCertificate)
    : folder_(MakeTemporaryFolder("quelvo-test-")),
      downloadFolder_(folder_ / "usuario" / "Descargas"),
      profileFolder_(folder_ / "CustomCache"),
      trustSiteCertificate_(trustSiteCertificate),
      site_(QUELVO_DEMO_CERTIFICATE, QUELVO_DEMO_KEY) {
  platform::SetApplicationTitle(kApplicationTitle);
  platform::InitializeApplication(ProgramIdentity());
  StartSite();
  std::filesystem::create_directories(downloadFolder_);
  MakeLoader();
}

void ProgramUnderTest::StartSite() { site_.StartHttps(PortOf(built_in::VendorHost)); }

void ProgramUnderTest::MakeLoader() {
  loader_ = std::make_unique<platform::BrowserLoader>(profileFolder_.string());
  loader_->SetDownloadFolder(downloadFolder_.string());
  if (trustSiteCertificate_)
    loader_->TrustCertificateForHost(built_in::TrustedCertificatePem, HostWithoutPort(built_in::VendorHost));
}

ProgramUnderTest::~ProgramUnderTest() {
  // The form was given a reference to the loader, so it goes first. Events still pending are
  // handled before the folders are removed.
  form_.reset();
  loader_.reset();
  platform::ProcessPendingEvents();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
  // Needed when KeepProfileBesideTheExecutable() has moved the profile out of the test's folder.
  std::filesystem::remove_all(profileFolder_, ignored);
}

void ProgramUnderTest::KeepProfileBesideTheExecutable() {
  profileFolder_ = ::ProfileFolder();  // the program's rule, not this class's accessor
  // The new loader replaces the old one, along with a certificate given to it by
  // TrustCertificate(), so call this first, and before CreateMainForm().
  MakeLoader();
}

void ProgramUnderTest::SetOnline(bool online) {
  if (online && !site_.ProbeRunning())
    site_.StartProbe(built_in::ProbePort);
  else if (!online)
    site_.StopProbe();
}

void ProgramUnderTest::BlockProfileFolder() { std::ofstream(profileFolder_) << "not a folder"; }

void ProgramUnderTest::TrustCertificate(std::string_view pem) {
  loader_->TrustCertificateForHost(pem, HostWithoutPort(built_in::VendorHost));
}

void ProgramUnderTest::StartLoader() { loader_->Start(); }

TMainForm& ProgramUnderTest::CreateMainForm(MainFormSettings settings) {
  form_ = std::make_unique<TMainForm>(*loader_, settings);
  return *form_;
}

bool ProgramUnderTest::RunUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  return platform::ProcessEventsUntil(done, limit);
}

// The condition is never met, so the loop runs for the whole span.
void ProgramUnderTest::RunQuietly(std::chrono::milliseconds span) { platform::ProcessEventsUntil([] { return false; }, span); }
