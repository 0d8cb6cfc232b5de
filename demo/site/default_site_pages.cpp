/*
 * Builds the map of default demo pages by copying files out of a GResource bundle linked into the
 * program. Each entry pairs a body with its content type and extra headers. A file absent from the
 * bundle raises DemoSiteError, so no partial map is returned. Each call builds a new map, which
 * the caller may change freely.
 */
#include "default_site_pages.h"

#include <gio/gio.h>

#include "demo_site_error.h"
#include "glib_holders.h"
#include "site_paths.h"

// Made by glib-compile-resources from demo_site.gresource.xml.
extern "C" GResource* quelvo_demo_site_www_get_resource(void);

namespace demo_site {
namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kText[] = "text/plain; charset=utf-8";

std::string WwwFile(const std::string& name) {
  const std::string resource_path = "/quelvo/demo-site/" + name;
  GError* raw_error = nullptr;
  GBytesHolder bytes(g_resource_lookup_data(quelvo_demo_site_www_get_resource(), resource_path.c_str(),
                                            G_RESOURCE_LOOKUP_FLAGS_NONE, &raw_error));
  if (!bytes) {
    // The exception copies the message text while it is being built, before the holder frees the
    // GError.
    GErrorHolder error(raw_error);
    throw DemoSiteError("demo page " + name + " is missing from the build: " + error->message);
  }
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return std::string(data, size);
}

}  // namespace

std::map<std::string, PageContent> DefaultSitePages() {
  std::map<std::string, PageContent> pages;
  pages[kHomePath] = {WwwFile("index.html"), kHtml, {}};
  pages[kPlayerPagePath] = {WwwFile("QuelvoPlayerFinal/QuelvoPlayer.html"), kHtml, {}};
  // The player compares this text with its own version, so it carries no newline.
  pages[kUpdateVersionPath] = {WwwFile("QuelvoPlayerFinal/AutoUpdateQuelvoPlayer.txt"), "text/plain", {}};
  // The attachment disposition makes a browser save the text under the given name instead of
  // showing it.
  pages[kSampleDownloadPath] = {WwwFile("QuelvoPlayerFinal/descargas/ejemplo.txt"),
                                kText,
                                {{"Content-Disposition", "attachment; filename=\"ejemplo.txt\""}}};
  pages[kContactFormPath] = {WwwFile("contacto.html"), kHtml, {}};
  return pages;
}

}  // namespace demo_site
