#pragma once

#include <string>
#include <string_view>

// "https://" + the vendor host + path.
std::string VendorURL(std::string_view path);

// The web application that fills the main window.
std::string WebApplicationURL();

// The published version text that the update browser reads.
std::string UpdateFileURL();

// The host name of a "host" or "host:port" text, as certificates name it.
std::string_view HostWithoutPort(std::string_view hostAndPort);

// The maker's contact form, where users report problems.
std::string ContactFormURL();
