#pragma once

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "glib_holders.h"
#include "loopback_https_server.h"
#include "paced_answer.h"
#include "page_content.h"
#include "probe_listener.h"

namespace demo_site {

// The maker's web site as the player sees it, served on loopback for the demo
// and the tests: HTTPS pages by path, plus the TCP port the player probes to
// decide whether it is online. Everything runs on the calling thread's default
// main context, so a test can drive the site and the program under test from
// one loop. Destroying the site stops both listeners.
class DemoVendorSite {
 public:
  // Reads the PEM certificate and key now; throws DemoSiteError if they cannot
  // be used. The site starts with the default demo pages.
  DemoVendorSite(const std::filesystem::path& certificate_file, const std::filesystem::path& key_file);
  DemoVendorSite(const DemoVendorSite&) = delete;
  DemoVendorSite& operator=(const DemoVendorSite&) = delete;

  // Each returns the port listened on (port 0 picks a free one) and throws
  // DemoSiteError if the port is taken. Starting a running listener restarts it.
  std::uint16_t StartHttps(std::uint16_t port);
  // Drops every connection, answers under way too.
  void StopHttps();
  bool HttpsRunning() const { return https_.has_value(); }

  std::uint16_t StartProbe(std::uint16_t port);
  void StopProbe() { probe_.reset(); }
  bool ProbeRunning() const { return probe_.has_value(); }

  // Pages may be changed at any time, also while the site is serving.
  void SetPage(const std::string& path, PageContent content);
  void RemovePage(const std::string& path);
  void RestoreDefaultPages();

  // Requests seen for `path` (any method, any answer, unknown paths too).
  unsigned RequestCount(const std::string& path) const;
  // Counts every probe connection made so far, also those not yet picked up by the event loop.
  unsigned ProbeConnectionCount();
  void ResetCounters();

 private:
  void Answer(SoupServerMessage* message);

  GObjectHolder<GTlsCertificate> certificate_;
  std::map<std::string, PageContent> pages_;
  std::map<std::string, unsigned> request_counts_;
  unsigned probe_connections_ = 0;
  // Answers still going out; they outlive the listener, which may end them as it stops.
  std::list<std::unique_ptr<PacedAnswer>> paced_answers_;
  // Declared last so they stop before the state their callbacks use goes away.
  std::optional<LoopbackHttpsServer> https_;
  std::optional<ProbeListener> probe_;
};

}  // namespace demo_site
