/*
 * Joins the built-in vendor host to fixed paths to give the program's https addresses, and takes
 * the port off a host text.
 */
#include "app/browser/addresses.h"

#include "built_in_settings.h"

std::string VendorURL(std::string_view path) {
  return "https://" + std::string(built_in::VendorHost) + std::string(path);
}

std::string WebApplicationURL() { return VendorURL("/QuelvoPlayerFinal/QuelvoPlayer.html"); }

std::string UpdateFileURL() { return VendorURL("/QuelvoPlayerFinal/AutoUpdateQuelvoPlayer.txt"); }

std::string ContactFormURL() {
  return VendorURL("/contact-form-7-id128-titleformulario-de-contacto-1tarnwell/");
}

// The result is a view into the argument, so the caller's text has to outlive it.
std::string_view HostWithoutPort(std::string_view hostAndPort) {
  if (hostAndPort.starts_with('[')) {  // [IPv6]:port
    const auto end = hostAndPort.find(']');
    // "[::1]:8443" gives "::1"; without a closing bracket the text comes back whole.
    return end == std::string_view::npos ? hostAndPort : hostAndPort.substr(1, end - 1);
  }
  const auto colon = hostAndPort.find(':');
  return colon == std::string_view::npos ? hostAndPort : hostAndPort.substr(0, colon);
}
