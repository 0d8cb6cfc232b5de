#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// What a page may ask the user for. A page asks for one of them at a time, or for the camera and
// the microphone together.
enum class PagePermission { Notifications, Location, Camera, Microphone, Clipboard };

// The question put to the user when a page of `host` asks for `asked`: one plain Spanish
// sentence naming the site ("localhost quiere mostrarle notificaciones."). A page without a host
// (a local document, a page written by a script) is "Esta página".
std::string PermissionQuestionText(std::string_view host, const std::vector<PagePermission>& asked);

// The user's answers for the run, by site (a page's origin: its scheme, host and port), held in
// memory only. A page without an origin of its own (an empty site) is never remembered: it is
// asked each time.
class SitePermissions {
 public:
  // What the earlier answers say to `asked`: allowed when each permission asked was allowed,
  // blocked as soon as one of them was blocked; nothing while another has not been answered.
  std::optional<bool> Answer(std::string_view site, const std::vector<PagePermission>& asked) const;
  // The user's answer to `asked`, for each permission asked.
  void Remember(std::string_view site, const std::vector<PagePermission>& asked, bool allowed);
  // The sites whose answer for `permission` was `allowed`, in their order as text.
  std::vector<std::string> Sites(PagePermission permission, bool allowed) const;

 private:
  std::map<std::pair<std::string, PagePermission>, bool> answers_;
};

}  // namespace platform
