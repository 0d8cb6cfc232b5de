/*
 * Runs a libsoup server on loopback and forwards its requests to the stored handler. The
 * constructor registers the callback, listens, then reads back the port; the destructor removes
 * the callback before disconnecting. libsoup keeps a raw pointer to the object, so its address
 * must not change while it serves.
 */
#include "loopback_https_server.h"

#include <string>
#include <utility>

#include "demo_site_error.h"

namespace demo_site {
namespace {

// Frees the list nodes and the URIs in them, since soup_server_get_uris hands over both.
struct GUriListFree {
  void operator()(GSList* uris) const { g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref)); }
};

}  // namespace

LoopbackHttpsServer::LoopbackHttpsServer(GTlsCertificate* certificate, std::uint16_t port, Handler handler)
    : handler_(std::move(handler)),
      server_(soup_server_new("tls-certificate", certificate, "server-header", "QuelvoDemoSite ", nullptr)) {
  // A null path registers the default handler, which receives requests for all paths.
  soup_server_add_handler(server_.get(), nullptr, OnRequest, this, nullptr);
  GError* raw_error = nullptr;
  // listen_local binds the loopback addresses only.
  if (!soup_server_listen_local(server_.get(), port, SOUP_SERVER_LISTEN_HTTPS, &raw_error)) {
    GErrorHolder error(raw_error);
    throw DemoSiteError("cannot serve HTTPS on loopback port " + std::to_string(port) + ": " + error->message);
  }
  std::unique_ptr<GSList, GUriListFree> uris(soup_server_get_uris(server_.get()));
  // With port 0 the system chooses, so the real number is taken from the first URI the server
  // reports.
  port_ = uris ? static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data))) : port;
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  soup_server_remove_handler(server_.get(), nullptr);
  soup_server_disconnect(server_.get());
}

void LoopbackHttpsServer::OnRequest(SoupServer*, SoupServerMessage* message, const char*, GHashTable*,
                                    gpointer self) {
  static_cast<LoopbackHttpsServer*>(self)->handler_(message);
}

}  // namespace demo_site
