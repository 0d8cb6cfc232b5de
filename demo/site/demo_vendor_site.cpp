/*
 * Ties an HTTPS listener, a probe listener and a map of pages together. An HTTPS request arrives
 * in Answer, which counts it, looks up its path and either fills in the response at once or hands
 * it to a PacedAnswer kept in a list. The map is consulted per request, so page changes apply from
 * the next one. The listeners' callbacks capture `this`, so the object has to stay in place while
 * they run.
 */
#include "demo_vendor_site.h"

#include <string_view>
#include <utility>

#include "default_site_pages.h"
#include "demo_site_error.h"

namespace demo_site {
namespace {

// The caller takes ownership of the returned reference.
GTlsCertificate* LoadCertificate(const std::filesystem::path& certificate_file,
                                 const std::filesystem::path& key_file) {
  GError* raw_error = nullptr;
  GTlsCertificate* certificate =
      g_tls_certificate_new_from_files(certificate_file.c_str(), key_file.c_str(), &raw_error);
  if (certificate == nullptr) {
    GErrorHolder error(raw_error);
    throw DemoSiteError("cannot use certificate " + certificate_file.string() + " with key " + key_file.string() +
                        ": " + error->message);
  }
  return certificate;
}

void AnswerNotFound(SoupServerMessage* message) {
  // SOUP_MEMORY_STATIC makes libsoup keep the pointer without copying, so the text needs static
  // storage.
  static constexpr std::string_view kBody =
      "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>No encontrado</title></head>"
      "<body><h1>Página no encontrada</h1></body></html>";
  soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
  soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_STATIC, kBody.data(),
                                   kBody.size());
}

}  // namespace

DemoVendorSite::DemoVendorSite(const std::filesystem::path& certificate_file, const std::filesystem::path& key_file)
    : certificate_(LoadCertificate(certificate_file, key_file)), pages_(DefaultSitePages()) {}

std::uint16_t DemoVendorSite::StartHttps(std::uint16_t port) {
  // The old listener goes first, so that a restart on the same port does not find it still bound.
  // If the new one throws, https_ stays empty and HttpsRunning returns false.
  https_.reset();
  https_.emplace(certificate_.get(), port, [this](SoupServerMessage* message) { Answer(message); });
  return https_->Port();
}

void DemoVendorSite::StopHttps() {
  // Same order as on destruction: the listener first, then the answers it may end while stopping.
  https_.reset();
  paced_answers_.clear();
}

std::uint16_t DemoVendorSite::StartProbe(std::uint16_t port) {
  probe_.reset();
  probe_.emplace(port, [this] { ++probe_connections_; });
  return probe_->Port();
}

void DemoVendorSite::SetPage(const std::string& path, PageContent content) { pages_[path] = std::move(content); }

void DemoVendorSite::RemovePage(const std::string& path) { pages_.erase(path); }

void DemoVendorSite::RestoreDefaultPages() { pages_ = DefaultSitePages(); }

unsigned DemoVendorSite::RequestCount(const std::string& path) const {
  // Using find keeps a query for an unseen path from adding an entry.
  const auto found = request_counts_.find(path);
  return found == request_counts_.end() ? 0 : found->second;
}

unsigned DemoVendorSite::ProbeConnectionCount() {
  // Connections still waiting are taken in first, which raises the count through the callback set
  // in StartProbe.
  if (probe_) probe_->AcceptWaiting();
  return probe_connections_;
}

void DemoVendorSite::ResetCounters() {
  request_counts_.clear();
  probe_connections_ = 0;
}

void DemoVendorSite::Answer(SoupServerMessage* message) {
  // Finished answers are dropped here, when the next request comes in, so the list can hold some
  // that are already done.
  paced_answers_.remove_if([](const std::unique_ptr<PacedAnswer>& answer) { return answer->Done(); });
  // The path excludes the query, so "/a?x=1" is counted and looked up as "/a".
  const std::string path = g_uri_get_path(soup_server_message_get_uri(message));
  ++request_counts_[path];

  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  // Tests change pages between loads: nothing may come from a cache.
  soup_message_headers_replace(headers, "Cache-Control", "no-store");

  // As a string_view, the comparisons below look at the characters and not at pointers.
  const std::string_view method = soup_server_message_get_method(message);
  if (method != SOUP_METHOD_GET && method != SOUP_METHOD_HEAD) {
    soup_server_message_set_status(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
    soup_message_headers_replace(headers, "Allow", "GET, HEAD");
    return;
  }
  const auto found = pages_.find(path);
  if (found == pages_.end()) {
    AnswerNotFound(message);
    return;
  }
  const PageContent& page = found->second;
  if (page.delivery.hold_milliseconds > 0 || page.delivery.never_answered || page.delivery.streamed_bytes > 0) {
    paced_answers_.push_back(std::make_unique<PacedAnswer>(message, page));
    return;
  }
  soup_server_message_set_status(message, page.status, nullptr);
  // The body is copied because SetPage or RemovePage may free the page before libsoup has sent it.
  soup_server_message_set_response(message, page.content_type.c_str(), SOUP_MEMORY_COPY, page.body.data(),
                                   page.body.size());
  // Applied last and by replacing, so a page can override the Cache-Control and Content-Type set
  // above.
  for (const auto& [name, value] : page.extra_headers) {
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
}

}  // namespace demo_site
