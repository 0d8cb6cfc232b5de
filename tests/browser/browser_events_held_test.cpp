// The browser's events that arrive while the program's handlers are held (the window system
// carrying out a request, a notice being drawn, the pause before the window shows).
#include "page_view.h"
#include "recording_page.h"

#include "platform/gtk/loop/handler_hold.h"
#include "platform/gtk/loop/program_handler_hold.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the engine reports, as it reports it: the browser's title changes and navigation ends.
struct Arrivals {
  std::vector<std::string> seen;
  bool loaded = false;
};

// Each runs its handler after the hold, once, in the order the events came.
TEST(BrowserEventsHeld, RunAfterTheHoldOnceEachInTheirOrder) {
  RecordingPage page;
  TMainForm& form = page.Form();
  std::vector<std::string> handled;
  form.WVBrowser1.OnDocumentTitleChanged = [&] { handled.push_back("title changed"); };
  form.WVBrowser1.OnNavigationCompleted = [&](const platform::NavigationCompletedEventArgs*) {
    handled.push_back("navigation completed");
  };
  auto* view = WEBKIT_WEB_VIEW(PageViewIn(form.WVWindowParent1));
  Arrivals arrivals;
  const gulong titles = g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView*, GParamSpec*, Arrivals* arrivals) {
                                           arrivals->seen.push_back("title changed");
                                         }),
                                         &arrivals);
  const gulong loads = g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, Arrivals* arrivals) {
                                          if (event != WEBKIT_LOAD_FINISHED) return;
                                          arrivals->seen.push_back("navigation completed");
                                          arrivals->loaded = true;
                                        }),
                                        &arrivals);
  const std::string address = webkit_web_view_get_uri(view);
  std::vector<std::string> arrivedInTheHold;
  {
    platform::gtk::ProgramHandlerHold hold;
    form.WVBrowser1.Navigate(address);
    ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return arrivals.loaded; }));
    arrivedInTheHold = arrivals.seen;
    EXPECT_THAT(handled, testing::IsEmpty()) << "ran inside the hold";
  }
  // A handler delivered now has its turn after those that waited.
  platform::gtk::HandlerDelivery marker;
  bool markerRan = false;
  marker.Deliver([&] { markerRan = true; });
  ASSERT_TRUE(ProgramUnderTest::RunUntil([&] { return markerRan; }));
  g_signal_handler_disconnect(view, titles);
  g_signal_handler_disconnect(view, loads);

  EXPECT_THAT(arrivedInTheHold, testing::Contains("navigation completed"));
  EXPECT_THAT(arrivedInTheHold, testing::Contains("title changed"));
  ASSERT_GE(handled.size(), arrivedInTheHold.size());
  EXPECT_EQ(std::vector<std::string>(handled.begin(), handled.begin() + arrivedInTheHold.size()), arrivedInTheHold);
}

}  // namespace
