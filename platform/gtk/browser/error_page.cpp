/*
 * Builds a self-contained HTML page, white on black, from three strings; each goes through
 * EscapeMarkup first, so that markup characters in an address or error text show as text.
 */
#include "platform/gtk/browser/error_page.h"

#include "platform/markup_escape.h"

namespace platform::gtk {

std::string ErrorPageHtml(std::string_view title, std::string_view failingUri, std::string_view reason) {
  return "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>" + EscapeMarkup(title) +
         "</title><style>body{background:#000;color:#fff;font-family:sans-serif;margin:3em}"
         "p{color:#bbb}</style></head><body><h1>" +
         EscapeMarkup(title) + "</h1><p>" + EscapeMarkup(failingUri) + "</p><p>" + EscapeMarkup(reason) +
         "</p></body></html>";
}

}  // namespace platform::gtk
