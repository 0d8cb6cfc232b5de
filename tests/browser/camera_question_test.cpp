#include "dialog_answerer.h"

#include "platform/application.h"
#include "platform/event_loop.h"
#include "platform/gtk/browser/permission_questions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr char kCallPage[] = R"(<!DOCTYPE html><title>listo</title><script>
navigator.mediaDevices.getUserMedia({video: true, audio: true})
  .then(stream => document.title = 'media ' + stream.getVideoTracks().length + ' ' + stream.getAudioTracks().length,
        error => document.title = 'media ' + error.name);
</script>)";

struct CameraCase {
  const char* name;
  const char* button;
  const char* outcome;
};

void PrintTo(const CameraCase& cameraCase, std::ostream* out) { *out << cameraCase.name; }

class CameraQuestionWithTheEnginesMockDevices : public testing::TestWithParam<CameraCase> {};

// A call page asks for the camera and the microphone at once: one question names both, and its
// answer reaches the page. No camera can be plugged into the test desktop: the engine's own mock
// devices stand in for one, in a web view like the program's (media streams on).
TEST_P(CameraQuestionWithTheEnginesMockDevices, AsksForBothInOneQuestion) {
  const CameraCase& c = GetParam();
  platform::SetApplicationTitle("Quelvo Player");
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);

  platform::SitePermissions answers;
  {
    platform::gtk::PermissionQuestions questions(view, answers);
    DialogAnswerer answerer(c.button);
    webkit_web_view_load_html(view, kCallPage, "https://localhost/llamada");
    ASSERT_TRUE(platform::ProcessEventsUntil([&] { return answerer.Done(); }, 90s));
    ASSERT_TRUE(answerer.Finish()) << answerer.Log();
    EXPECT_THAT(answerer.Texts(), testing::ElementsAre("localhost quiere usar su cámara y su micrófono."));
    EXPECT_TRUE(platform::ProcessEventsUntil([&] { return webkit_web_view_get_title(view) == std::string(c.outcome); }, 30s))
        << webkit_web_view_get_title(view);
  }
  gtk_widget_destroy(window);
  platform::ProcessPendingEvents();
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraQuestionWithTheEnginesMockDevices,
                         testing::Values(CameraCase{"Allowed", "Permitir", "media 1 1"},
                                         CameraCase{"Blocked", "Bloquear", "media NotAllowedError"}),
                         [](const testing::TestParamInfo<CameraCase>& info) { return std::string(info.param.name); });

}  // namespace
