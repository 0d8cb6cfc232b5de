// Scripts run in the browser's page, and their outcome.

#include "platform/browser.h"

#include "platform/gtk/browser/browser_view.h"
#include "platform/gtk/loop/handler_hold.h"

#include <string>

namespace platform {
namespace {

constexpr std::int32_t kScriptFailed = static_cast<std::int32_t>(0x80004005);  // E_FAIL

// The value as JSON text; undefined, which JSON cannot write, reads as null.
std::string ResultAsJson(JSCValue* value) {
  gtk::GCharPtr json(jsc_value_to_json(value, 0));
  return json ? json.get() : "null";
}

}  // namespace

void Browser::ExecuteScript(std::string_view script) {
  if (!view_ || script.empty()) return;
  webkit_web_view_evaluate_javascript(
      view_->webView.get(), script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
      view_->scripts.get(),
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        GError* failure = nullptr;
        gtk::GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &failure));
        gtk::GErrorPtr error(failure);
        // Cancelled only when the browser has gone: nothing of it may be touched then.
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        auto* self = static_cast<Browser*>(data);
        const std::int32_t errorCode = error || !value ? kScriptFailed : 0;
        std::string resultJson = errorCode == 0 ? ResultAsJson(value.get()) : "";
        self->delivery_->Deliver([self, errorCode, resultJson = std::move(resultJson)] {
          if (self->OnExecuteScriptCompleted) self->OnExecuteScriptCompleted(errorCode, resultJson);
        });
      },
      this);
}

}  // namespace platform
