#pragma once

#include "platform/page_permissions.h"

#include <webkit2/webkit2.h>

namespace platform::gtk {

// The user's answers to the pages' permission questions, for the run, shared by every browser
// of one web context. They live in memory only and go with the context. Every web process the
// engine starts is told the notification answers, so that a page in it reads its permission as
// answered and is not asked again.
class PermissionAnswers {
 public:
  explicit PermissionAnswers(WebKitWebContext* context);
  ~PermissionAnswers();
  PermissionAnswers(const PermissionAnswers&) = delete;
  PermissionAnswers& operator=(const PermissionAnswers&) = delete;

  SitePermissions& Sites() { return sites_; }

 private:
  void TellNewWebProcesses();

  WebKitWebContext* context_;  // owned by the environment, which owns this too
  SitePermissions sites_;
  gulong handler_ = 0;
};

}  // namespace platform::gtk
