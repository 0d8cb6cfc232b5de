/*
 * Checks the sentence that asks the user for a page's permissions and the store that keeps the
 * answers. The sentence is compared whole, for a table of hosts and requests. Each store test
 * begins with an empty SitePermissions, fills it with Remember and reads it back through Answer,
 * for one site and request, or through Sites, for one permission and one kind of answer.
 */
#include "platform/page_permissions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::PagePermission;
using platform::PermissionQuestionText;
using platform::SitePermissions;
using testing::ElementsAre;
using testing::IsEmpty;

struct QuestionCase {
  const char* name;
  std::string host;
  std::vector<PagePermission> asked;
  std::string text;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name instead
// of its raw bytes.
void PrintTo(const QuestionCase& questionCase, std::ostream* out) { *out << questionCase.name; }

class PermissionQuestion : public testing::TestWithParam<QuestionCase> {};

TEST_P(PermissionQuestion, NamesTheSiteAndWhatItWantsInOneSentence) {
  const QuestionCase& c = GetParam();
  EXPECT_EQ(PermissionQuestionText(c.host, c.asked), c.text);
}

// The combined case asks for the microphone first, yet its text names the camera first, so the
// wording does not follow the order of the request. An empty host must still give a whole
// sentence, with "Esta página" as its subject. The case names become part of the test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionQuestion,
    testing::Values(
        QuestionCase{"Notifications", "localhost", {PagePermission::Notifications},
                     "localhost quiere mostrarle notificaciones."},
        QuestionCase{"Location", "mapas.example.com", {PagePermission::Location},
                     "mapas.example.com quiere conocer su ubicación."},
        QuestionCase{"Camera", "localhost", {PagePermission::Camera}, "localhost quiere usar su cámara."},
        QuestionCase{"Microphone", "localhost", {PagePermission::Microphone}, "localhost quiere usar su micrófono."},
        QuestionCase{"CameraAndMicrophoneInOneRequest", "llamadas.example.com",
                     {PagePermission::Microphone, PagePermission::Camera},
                     "llamadas.example.com quiere usar su cámara y su micrófono."},
        QuestionCase{"Clipboard", "localhost", {PagePermission::Clipboard},
                     "localhost quiere leer lo que ha copiado en el portapapeles."},
        QuestionCase{"PageWithoutAHost", "", {PagePermission::Location}, "Esta página quiere conocer su ubicación."}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

// The two sites differ in the port alone, so an answer kept by host name only would leak from one
// to the other and fail the test.
constexpr char kSite[] = "https://localhost:27443";
constexpr char kOtherSite[] = "https://localhost:27444";

// An answer holds for its site and for what was asked, nothing else; a block of one part of a
// request blocks the whole of it, while an allowed part alone does not allow it.
TEST(SitePermissions, AnswerOnlyWhatWasAnsweredForThatSite) {
  SitePermissions answers;
  // No answer yet is std::nullopt, which is distinct from false, a remembered block.
  EXPECT_EQ(answers.Answer(kSite, {PagePermission::Notifications}), std::nullopt);

  answers.Remember(kSite, {PagePermission::Notifications}, true);
  answers.Remember(kSite, {PagePermission::Location}, false);
  answers.Remember(kSite, {PagePermission::Camera}, true);

  EXPECT_EQ(answers.Answer(kSite, {PagePermission::Notifications}), true);
  EXPECT_EQ(answers.Answer(kSite, {PagePermission::Location}), false);
  EXPECT_EQ(answers.Answer(kOtherSite, {PagePermission::Notifications}), std::nullopt);
  EXPECT_EQ(answers.Answer(kSite, {PagePermission::Clipboard}), std::nullopt);
  // The camera is allowed but the microphone was never answered, so the pair is still open.
  EXPECT_EQ(answers.Answer(kSite, {PagePermission::Camera, PagePermission::Microphone}), std::nullopt);

  answers.Remember(kSite, {PagePermission::Microphone}, false);
  EXPECT_EQ(answers.Answer(kSite, {PagePermission::Camera, PagePermission::Microphone}), false);

  // The last answer counts.
  answers.Remember(kSite, {PagePermission::Camera, PagePermission::Microphone}, true);
  EXPECT_EQ(answers.Answer(kSite, {PagePermission::Camera, PagePermission::Microphone}), true);
  // An answer to a joint request is kept for each part: the microphone, blocked on its own above,
  // now reads as allowed on its own too.
  EXPECT_EQ(answers.Answer(kSite, {PagePermission::Microphone}), true);
}

TEST(SitePermissions, ForgetPagesWithoutASite) {
  SitePermissions answers;
  answers.Remember("", {PagePermission::Notifications}, true);
  // An answer given under an empty site is dropped: it can neither be read back nor appear in a
  // list.
  EXPECT_EQ(answers.Answer("", {PagePermission::Notifications}), std::nullopt);
  EXPECT_THAT(answers.Sites(PagePermission::Notifications, true), IsEmpty());
}

// What every new web process is told about notifications.
TEST(SitePermissions, ListTheSitesByAnswer) {
  SitePermissions answers;
  answers.Remember(kOtherSite, {PagePermission::Notifications}, true);
  answers.Remember(kSite, {PagePermission::Notifications}, true);
  answers.Remember("https://otro.example.com", {PagePermission::Notifications}, false);
  answers.Remember("https://mapas.example.com", {PagePermission::Location}, true);

  // ElementsAre checks the order as well: port 27443 must come before 27444 although 27444 was
  // remembered first.
  EXPECT_THAT(answers.Sites(PagePermission::Notifications, true), ElementsAre(kSite, kOtherSite));
  EXPECT_THAT(answers.Sites(PagePermission::Notifications, false), ElementsAre("https://otro.example.com"));
  EXPECT_THAT(answers.Sites(PagePermission::Location, true), ElementsAre("https://mapas.example.com"));
  EXPECT_THAT(answers.Sites(PagePermission::Location, false), IsEmpty());
}

}  // namespace
