/*
 * Tests the demo web site by talking to it over real local connections: HTTPS requests for its
 * pages and plain connections to its probe port. Each fixture test starts its own site on free
 * ports, so request and connection counts begin at zero. Client and site share one thread and the
 * default GLib main context, so a test has to keep that loop turning while it waits for an answer
 * or a count.
 */
#include "demo_vendor_site.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "demo_site_error.h"
#include "glib_holders.h"
#include "site_paths.h"

namespace demo_site {
namespace {

// Sleeps in the loop until an event arrives, then checks again. There is no time limit, so the
// condition must be one that something dispatched on the default context will make true.
void RunUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

struct Response {
  unsigned status = 0;
  std::string body;
  std::string content_type;  // with parameters, as sent
  std::string content_disposition;
};

// A real HTTPS client that trusts the generated certificate only.
class DemoVendorSiteTest : public ::testing::Test {
 protected:
  // Port 0 asks the system for a free port; the start calls return the one actually chosen, which
  // the requests and the probe then use.
  DemoVendorSiteTest() : site_(QUELVO_DEMO_CERTIFICATE_FILE, QUELVO_DEMO_KEY_FILE) {
    GError* raw_error = nullptr;
    GObjectHolder<GTlsDatabase> trusted(g_tls_file_database_new(QUELVO_DEMO_CERTIFICATE_FILE, &raw_error));
    GErrorHolder error(raw_error);
    EXPECT_EQ(error, nullptr);
    session_.reset(soup_session_new_with_options("tls-database", trusted.get(), nullptr));
    https_port_ = site_.StartHttps(0);
    probe_port_ = site_.StartProbe(0);
  }

  // Sends the request asynchronously and turns the loop until it completes, which lets the site
  // answer from the same thread. A transport error fails the test, while an HTTP status such as
  // 404 is a normal result.
  Response Fetch(const std::string& path) {
    const std::string url = "https://localhost:" + std::to_string(https_port_) + path;
    GObjectHolder<SoupMessage> message(soup_message_new(SOUP_METHOD_GET, url.c_str()));
    // Lives on this stack frame while the callback writes to it, so Fetch must not return before
    // done is set.
    struct Pending {
      GBytes* bytes = nullptr;
      GError* error = nullptr;
      bool done = false;
    } pending;
    soup_session_send_and_read_async(
        session_.get(), message.get(), G_PRIORITY_DEFAULT, nullptr,
        [](GObject* session, GAsyncResult* result, gpointer data) {
          auto* p = static_cast<Pending*>(data);
          // The finish call hands over ownership of the bytes or the error; the holders after the
          // wait release them.
          p->bytes = soup_session_send_and_read_finish(SOUP_SESSION(session), result, &p->error);
          p->done = true;
        },
        &pending);
    RunUntil([&] { return pending.done; });
    GBytesHolder bytes(pending.bytes);
    GErrorHolder error(pending.error);
    EXPECT_EQ(error, nullptr) << (error ? error->message : "");

    Response response;
    response.status = soup_message_get_status(message.get());
    if (bytes) {
      gsize size = 0;
      const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
      response.body.assign(data, size);
    }
    SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
    // A missing header gives null, which becomes an empty string below, so cases can expect "" for
    // it.
    const char* type = soup_message_headers_get_one(headers, "Content-Type");
    const char* disposition = soup_message_headers_get_one(headers, "Content-Disposition");
    response.content_type = type ? type : "";
    response.content_disposition = disposition ? disposition : "";
    return response;
  }

  // Connects to the probe port; true if the connection was accepted.
  bool ConnectToProbe() {
    // The blocking connect works without the loop because the system completes connections to a
    // listening port by itself. The site counts the connection later, when the loop runs, so
    // callers wait for the count.
    GObjectHolder<GSocketClient> client(g_socket_client_new());
    GError* raw_error = nullptr;
    GObjectHolder<GSocketConnection> connection(
        g_socket_client_connect_to_host(client.get(), "127.0.0.1", probe_port_, nullptr, &raw_error));
    GErrorHolder error(raw_error);
    if (error) {
      // A refused connection is the expected way to get false; any other error also fails the
      // test.
      EXPECT_TRUE(g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) << error->message;
    }
    return connection != nullptr;
  }

  // Declared before the session, so it is destroyed after it.
  DemoVendorSite site_;
  GObjectHolder<SoupSession> session_;
  std::uint16_t https_port_ = 0;
  std::uint16_t probe_port_ = 0;
};

struct DefaultPageCase {
  const char* path;
  unsigned status;
  const char* content_type_prefix;
  const char* body_part;  // found in the body
  const char* content_disposition;
};

TEST_F(DemoVendorSiteTest, ServesTheDefaultPagesAndCountsEachRequest) {
  // The player page is listed twice to look for two parts of its body, hence its count of 2 below.
  const DefaultPageCase cases[] = {
      {kHomePath, 200, "text/html", "Quelvo Player", ""},
      {kPlayerPagePath, 200, "text/html", "<title>Quelvo Player - Demostración</title>", ""},
      {kPlayerPagePath, 200, "text/html", "id=\"eventos\"", ""},
      {kContactFormPath, 200, "text/html", "Formulario de contacto", ""},
      {kSampleDownloadPath, 200, "text/plain", "ejemplo", "attachment; filename=\"ejemplo.txt\""},
      {"/QuelvoPlayerFinal/no-existe.html", 404, "text/html", "no encontrada", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Response response = Fetch(c.path);
    EXPECT_EQ(response.status, c.status);
    // True when the type starts with the prefix, so parameters after "text/html" are allowed.
    EXPECT_EQ(response.content_type.rfind(c.content_type_prefix, 0), 0u) << response.content_type;
    EXPECT_NE(response.body.find(c.body_part), std::string::npos);
    EXPECT_EQ(response.content_disposition, c.content_disposition);
  }
  EXPECT_EQ(site_.RequestCount(kPlayerPagePath), 2u);
  EXPECT_EQ(site_.RequestCount(kHomePath), 1u);
  // Requests for unknown paths are counted too.
  EXPECT_EQ(site_.RequestCount("/QuelvoPlayerFinal/no-existe.html"), 1u);
  EXPECT_EQ(site_.RequestCount(kUpdateVersionPath), 0u);
}

TEST_F(DemoVendorSiteTest, UpdateVersionIsTheBareVersionText) {
  const Response response = Fetch(kUpdateVersionPath);
  EXPECT_EQ(response.status, 200u);
  // Compares the whole body, so even a trailing newline would fail.
  EXPECT_EQ(response.body, "1.0.2.3");
  EXPECT_EQ(response.content_type, "text/plain");
}

TEST_F(DemoVendorSiteTest, PagesChangeWhileServing) {
  ASSERT_EQ(Fetch(kUpdateVersionPath).body, "1.0.2.3");

  site_.SetPage(kUpdateVersionPath, {"9.9.9.9", "text/plain", {{"Content-Disposition", "inline"}}});
  Response changed = Fetch(kUpdateVersionPath);
  EXPECT_EQ(changed.body, "9.9.9.9");
  EXPECT_EQ(changed.content_disposition, "inline");

  site_.SetPage(kUpdateVersionPath, {"fallo", "text/plain", {}, 500});
  EXPECT_EQ(Fetch(kUpdateVersionPath).status, 500u);

  site_.RemovePage(kUpdateVersionPath);
  EXPECT_EQ(Fetch(kUpdateVersionPath).status, 404u);

  site_.RestoreDefaultPages();
  EXPECT_EQ(Fetch(kUpdateVersionPath).body, "1.0.2.3");
  // The five fetches are the default, the changed page, the 500, the 404 and the restored page:
  // changing or removing a page does not reset its count.
  EXPECT_EQ(site_.RequestCount(kUpdateVersionPath), 5u);
}

TEST_F(DemoVendorSiteTest, ProbeAcceptsAndCountsUntilStoppedWhileTheSiteStaysUp) {
  ASSERT_TRUE(ConnectToProbe());
  RunUntil([&] { return site_.ProbeConnectionCount() == 1; });

  site_.StopProbe();
  EXPECT_FALSE(ConnectToProbe());
  EXPECT_EQ(Fetch(kHomePath).status, 200u);

  // Takes the same port again, so the stop must have released it; the count then goes on to 2
  // instead of starting over.
  EXPECT_EQ(site_.StartProbe(probe_port_), probe_port_);
  ASSERT_TRUE(ConnectToProbe());
  RunUntil([&] { return site_.ProbeConnectionCount() == 2; });
}

TEST_F(DemoVendorSiteTest, StartingOnATakenPortFails) {
  // Uses the same valid certificate and key, which leaves the occupied ports as the reason for
  // failure.
  DemoVendorSite second(QUELVO_DEMO_CERTIFICATE_FILE, QUELVO_DEMO_KEY_FILE);
  EXPECT_THROW(second.StartHttps(https_port_), DemoSiteError);
  EXPECT_THROW(second.StartProbe(probe_port_), DemoSiteError);
  // A failed start must not leave the site reporting that it runs.
  EXPECT_FALSE(second.HttpsRunning());
  EXPECT_FALSE(second.ProbeRunning());
}

TEST(DemoVendorSiteCertificateTest, UnreadableCertificateFails) {
  // The constructor itself must throw, before any port is started.
  EXPECT_THROW(DemoVendorSite("/nonexistent/cert.pem", "/nonexistent/key.pem"), DemoSiteError);
}

}  // namespace
}  // namespace demo_site
