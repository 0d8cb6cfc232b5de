/*
 * Builds a complete HTML page for a failed load, with each of the three texts escaped before it
 * goes into the markup.
 */
#include "platform/gtk/error_page.h"

namespace platform::gtk {
namespace {

// Works through the input once, so an ampersand it adds is not escaped again: "a<b" becomes
// "a&lt;b". Bytes of multi-byte UTF-8 characters pass unchanged.
std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace

std::string ErrorPageHtml(std::string_view title, std::string_view failingUri, std::string_view reason) {
  return "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) +
         "</title><style>body{background:#000;color:#fff;font-family:sans-serif;margin:3em}"
         "p{color:#bbb}</style></head><body><h1>" +
         EscapeHtml(title) + "</h1><p>" + EscapeHtml(failingUri) + "</p><p>" + EscapeHtml(reason) +
         "</p></body></html>";
}

}  // namespace platform::gtk
