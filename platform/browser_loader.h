#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

namespace gtk {
class HandlerDelivery;
}

// Prepares the browser engine: one shared environment (web context and profile) for every
// browser of the program, its data and cache kept in the user data folder. Start() does the
// whole set-up, so a failure is known when it returns; readiness is announced later, through
// the event loop, never inside Start(), and in its turn among the program's handlers. The engine's
// processes start when the first browser needs them, or earlier during SleepWhileTheEngineStarts.
class BrowserLoader {
 public:
  explicit BrowserLoader(std::string userDataFolder);
  ~BrowserLoader();
  BrowserLoader(const BrowserLoader&) = delete;
  BrowserLoader& operator=(const BrowserLoader&) = delete;

  // The browsers accept exactly this certificate (PEM) for this host, and no other certificate
  // that the system does not trust. Call before Start().
  void TrustCertificateForHost(std::string_view certificatePem, std::string_view host);

  // Downloads are saved in this folder instead of the user's download folder. Any time.
  void SetDownloadFolder(std::string folder);

  void Start();

  const std::string& UserDataFolder() const { return userDataFolder_; }

  // Ready: the shared environment exists.
  bool Initialized() const;
  // Failed: ErrorMessage() says why, in Spanish.
  bool InitializationError() const;
  const std::string& ErrorMessage() const { return errorMessage_; }

  struct Environment;
  Environment* SharedEnvironment() const { return ready_ ? environment_.get() : nullptr; }

  // Starts the engine's web and network processes for the browsers to come, if it has not yet.
  void StartEngineProcesses();

 private:
  bool MakeUserDataFolder();
  std::unique_ptr<Environment> CreateEnvironment();
  void Fail(std::string message);

  std::string userDataFolder_;
  std::string trustedCertificatePem_;
  std::string trustedHost_;
  std::string downloadFolder_;
  std::string errorMessage_;
  bool started_ = false;
  std::unique_ptr<Environment> environment_;
  bool ready_ = false;
  unsigned pendingReady_ = 0;
  std::unique_ptr<gtk::HandlerDelivery> delivery_;
};

// The pause of a window about to show: for `milliseconds` the GUI thread runs none of the
// program's handlers — no timer tick, no input, no browser event, no readiness of the loader, no
// dialog — and no window of the program changes, while the engine that `loader` prepared starts
// its processes, which get their start-up messages through the event loop. What fell due meanwhile
// runs after the pause, in its order.
void SleepWhileTheEngineStarts(BrowserLoader& loader, unsigned milliseconds);

}  // namespace platform
