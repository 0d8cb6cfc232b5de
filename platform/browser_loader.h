#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Prepares the browser engine: one shared environment (web context and profile) for every
// browser of the program, its data and cache kept in the user data folder. Start() does the
// whole set-up, so a failure is known when it returns; readiness is announced later, through
// the event loop, never inside Start().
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
};

}  // namespace platform
