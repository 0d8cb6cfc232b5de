/*
 * Turns the stored notification answers into two origin lists, allowed and blocked, and hands both
 * to the web context whenever its signal asks for them.
 */
#include "platform/gtk/browser/permission_answers.h"

#include <string>

namespace platform::gtk {
namespace {

// A list of new security origins for the engine, freed with them.
struct OriginList {
  GList* origins = nullptr;
  OriginList() = default;
  // A copy would free the same origins a second time.
  OriginList(const OriginList&) = delete;
  OriginList& operator=(const OriginList&) = delete;
  ~OriginList() { g_list_free_full(origins, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref)); }
};

void AddOrigins(OriginList& list, const std::vector<std::string>& sites) {
  // Prepending avoids walking the list for each site and reverses the order: sites A, B become B,
  // A.
  for (const std::string& site : sites)
    list.origins = g_list_prepend(list.origins, webkit_security_origin_new_for_uri(site.c_str()));
}

}  // namespace

PermissionAnswers::PermissionAnswers(WebKitWebContext* context) : context_(context) {
  handler_ = g_signal_connect_swapped(context, "initialize-notification-permissions",
                                      G_CALLBACK(+[](PermissionAnswers* self) { self->TellNewWebProcesses(); }), this);
}

// The context could otherwise still call the handler with a destroyed object, so it must also
// outlive this one.
PermissionAnswers::~PermissionAnswers() { g_signal_handler_disconnect(context_, handler_); }

void PermissionAnswers::TellNewWebProcesses() {
  // One answer of either kind is enough to go on; the other list then stays null, GLib's empty
  // list.
  if (sites_.Sites(PagePermission::Notifications, true).empty() && sites_.Sites(PagePermission::Notifications, false).empty())
    return;
  OriginList allowed;
  OriginList blocked;
  AddOrigins(allowed, sites_.Sites(PagePermission::Notifications, true));
  AddOrigins(blocked, sites_.Sites(PagePermission::Notifications, false));
  webkit_web_context_initialize_notification_permissions(context_, allowed.origins, blocked.origins);
}

}  // namespace platform::gtk
