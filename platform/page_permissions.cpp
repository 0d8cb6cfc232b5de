/*
 * Words the question put to the user about a page's permissions, and keeps the answers in a map
 * keyed by site and permission. Remember stores one entry for each permission asked, so an answer
 * given to camera and microphone together also settles a later request for the camera alone.
 */
#include "platform/page_permissions.h"

#include <algorithm>

namespace platform {
namespace {

bool Asks(const std::vector<PagePermission>& asked, PagePermission permission) {
  return std::find(asked.begin(), asked.end(), permission) != asked.end();
}

const char* WhatItWants(PagePermission permission) {
  switch (permission) {
    case PagePermission::Notifications: return "mostrarle notificaciones";
    case PagePermission::Location: return "conocer su ubicación";
    case PagePermission::Camera: return "usar su cámara";
    case PagePermission::Microphone: return "usar su micrófono";
    case PagePermission::Clipboard: return "leer lo que ha copiado en el portapapeles";
  }
  return "";
}

}  // namespace

std::string PermissionQuestionText(std::string_view host, const std::vector<PagePermission>& asked) {
  std::vector<std::string> wants;
  for (PagePermission permission : asked) {
    // When both are asked the microphone is skipped, and the camera's entry names the two, at the
    // camera's place in the list.
    if (permission == PagePermission::Microphone && Asks(asked, PagePermission::Camera)) continue;
    if (permission == PagePermission::Camera && Asks(asked, PagePermission::Microphone))
      wants.emplace_back("usar su cámara y su micrófono");
    else
      wants.emplace_back(WhatItWants(permission));
  }
  std::string text = host.empty() ? std::string("Esta página") : std::string(host);
  text += " quiere ";
  for (std::size_t i = 0; i < wants.size(); ++i) {
    // Three wishes read "a, b y c", two read "a y b".
    if (i > 0) text += i + 1 == wants.size() ? " y " : ", ";
    text += wants[i];
  }
  return text + ".";
}

std::optional<bool> SitePermissions::Answer(std::string_view site, const std::vector<PagePermission>& asked) const {
  // Without this test an empty request would pass the loop untouched and count as allowed.
  if (site.empty() || asked.empty()) return std::nullopt;
  bool allAllowed = true;
  for (PagePermission permission : asked) {
    const auto answer = answers_.find({std::string(site), permission});
    // An unanswered permission does not end the loop, because a later one may be blocked: camera
    // unanswered and microphone blocked gives false, not nothing.
    if (answer == answers_.end())
      allAllowed = false;
    else if (!answer->second)
      return false;
  }
  if (allAllowed) return true;
  return std::nullopt;
}

void SitePermissions::Remember(std::string_view site, const std::vector<PagePermission>& asked, bool allowed) {
  if (site.empty()) return;
  // A new answer replaces the earlier one for the same site and permission.
  for (PagePermission permission : asked) answers_[{std::string(site), permission}] = allowed;
}

std::vector<std::string> SitePermissions::Sites(PagePermission permission, bool allowed) const {
  std::vector<std::string> sites;
  // The map sorts by site first, so the sites come out in order, each at most once.
  for (const auto& [key, answer] : answers_)
    if (key.second == permission && answer == allowed) sites.push_back(key.first);
  return sites;
}

}  // namespace platform
