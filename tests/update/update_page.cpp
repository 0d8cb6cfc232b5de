/*
 * Brings up a main form, lets its startup read of the update file finish, then serves the given
 * file and has it read again. Reads are counted in reads_, and the waits watch that count. The
 * helpers below build file contents and give the form a fresh activation.
 */
#include "update_page.h"

#include "app/browser/addresses.h"
#include "site_paths.h"

#include "desktop_pointer.h"

#include <gtest/gtest.h>
// After GoogleTest: the X11 headers define None.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>
#include <utility>

namespace {

MainFormSettings WithoutUpdateTicks() {
  MainFormSettings settings = ProgramUnderTest::kShortPauses;
  settings.TimerActualizacionInterval = 600000;
  return settings;
}

}  // namespace

UpdatePage::UpdatePage(demo_site::PageContent file)
    : page_(WithoutUpdateTicks(), [this](TMainForm& form) {
        // This replaces the form's handler, so it calls the form's method itself; counting
        // afterwards means a grown count implies the result was handled.
        form.WVBrowserActualizacion.OnExecuteScriptCompleted = [this, &form](std::int32_t code, const std::string& json) {
          form.WVBrowserActualizacionExecuteScriptCompleted(code, json);
          ++reads_;
        };
      }) {
  // Without this wait the startup read could pass for the read of the new file.
  EXPECT_TRUE(ProgramUnderTest::RunUntil([&] { return reads_ > 0; })) << "the update file was never read";
  Program().Site().SetPage(demo_site::kUpdateVersionPath, std::move(file));
  EXPECT_TRUE(ReadAgain()) << "the served update file was not read";
}

bool UpdatePage::ReadAgain() {
  const unsigned before = reads_;
  Form().WVBrowserActualizacion.Navigate(UpdateFileURL());
  return ProgramUnderTest::RunUntil([&] { return reads_ > before; });
}

demo_site::PageContent TextFile(std::string body) { return {std::move(body), "text/plain; charset=utf-8", {}, 200}; }

demo_site::PageContent ChunkedTextFile(std::string body) {
  demo_site::PageContent file = TextFile(std::move(body));
  file.delivery.streamed_bytes = file.body.size();
  file.delivery.announces_length = false;
  return file;
}

namespace {

// Asks the window manager to activate `window` as a pager would: it grants that request even to a
// program that is not in the foreground.
bool Activate(GtkWindow* window) {
  gtk_widget_show(GTK_WIDGET(window));
  // The X window id is taken only after mapping, when the GdkWindow surely exists.
  if (!ProgramUnderTest::RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); })) return false;
  const auto xid = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window)));
  return desktop::Xdotool("windowactivate " + std::to_string(xid)) &&
         ProgramUnderTest::RunUntil([&] { return gtk_window_is_active(window); });
}

}  // namespace

bool ActivateAfresh(TMainForm& form) {
  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(other), 50, 50);
  // A form that is already active would get no new activation, so another window takes it first;
  // if that fails, the form is not activated.
  const bool away = Activate(GTK_WINDOW(other));
  gtk_widget_destroy(other);
  return away && Activate(GTK_WINDOW(form.Form.Window()));
}
