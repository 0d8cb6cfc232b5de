#pragma once

#include "app/main_form.h"
#include "demo_vendor_site.h"
#include "platform/browser_loader.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

// The program's main window with its own browser loader, against the bundled site served on
// the built-in test ports. Pauses and intervals are shortened.
class ProgramUnderTest {
 public:
  // The browsers trust the site's certificate as the test builds do, unless told otherwise.
  explicit ProgramUnderTest(bool trustSiteCertificate = true);
  ~ProgramUnderTest();

  demo_site::DemoVendorSite& Site() { return site_; }
  // Serves the site again on the built-in vendor port, after Site().StopHttps().
  void StartSite();
  void SetOnline(bool online);

  // The profile folder is the program's own (beside this executable, here), so that FormShow's
  // wipe reaches it; removed at the end. Call before StartLoader().
  void KeepProfileBesideTheExecutable();
  // A file standing where the profile folder belongs makes the loader fail.
  void BlockProfileFolder();
  // The browsers trust this certificate (PEM) for the site instead. Call before StartLoader().
  void TrustCertificate(std::string_view pem);
  void StartLoader();
  // Creates the main window (its FormCreate runs).
  TMainForm& CreateMainForm(MainFormSettings settings = kShortPauses);
  TMainForm& Form() { return *form_; }
  platform::BrowserLoader& Loader() { return *loader_; }
  // Where the browsers save downloads: an empty folder of the test's own, never the user's,
  // two levels inside TestFolder().
  const std::filesystem::path& DownloadFolder() const { return downloadFolder_; }
  // The test's own folder, removed at the end: the profile and the download folder live in it.
  const std::filesystem::path& TestFolder() const { return folder_; }
  const std::filesystem::path& ProfileFolder() const { return profileFolder_; }

  // Runs the event loop until `done`; false when it did not happen within the limit.
  static bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30));
  // Runs the event loop for `span` with nothing to wait for: what must not happen (a second
  // question, a dialog, a page loaded again) would have come by then.
  static void RunQuietly(std::chrono::milliseconds span);

  static constexpr MainFormSettings kShortPauses{.ShowPauseMilliseconds = 20, .Timer1Interval = 20,
                                                 .TimerActualizacionInterval = 10000, .TimerExitAppInterval = 20,
                                                 .FarewellPauseMilliseconds = 20};

 private:
  std::filesystem::path folder_;
  std::filesystem::path downloadFolder_;
  std::filesystem::path profileFolder_;
  bool trustSiteCertificate_;
  demo_site::DemoVendorSite site_;
  std::unique_ptr<platform::BrowserLoader> loader_;
  std::unique_ptr<TMainForm> form_;

  void MakeLoader();
};
