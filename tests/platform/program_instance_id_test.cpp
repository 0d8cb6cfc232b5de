/*
 * Checks the id that a program derives from its desktop id and its profile folder. The same pair
 * must give the same id, a change in either must give another, and the result must be a valid bus
 * name whatever the folder is called.
 */
#include "platform/application.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>

namespace {

// A well-known name on the session bus: dot-separated elements of letters, digits, '_' and '-',
// none starting with a digit, at most 255 characters.
bool IsBusName(const std::string& name) {
  // The closing + demands at least one dot, so "a.b" passes and "a" does not; regex_match must fit
  // the whole name, not a part of it.
  static const std::regex element("[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+");
  return name.size() <= 255 && std::regex_match(name, element);
}

constexpr char kDesktopId[] = "test.localhost.QuelvoPlayer";

std::string ProgramInstanceId(std::string_view profileFolder) {
  return platform::ProgramInstanceId(kDesktopId, profileFolder);
}

TEST(ProgramInstanceId, IsOneValidBusNamePerProfileFolder) {
  const std::string home = ProgramInstanceId("/opt/quelvo/CustomCache");
  EXPECT_TRUE(IsBusName(home)) << home;
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test.
  EXPECT_EQ(home.rfind(std::string(kDesktopId) + ".", 0), 0u) << "named under the program's desktop id: " << home;
  EXPECT_NE(platform::ProgramInstanceId("com.example.OtherProgram", "/opt/quelvo/CustomCache"), home)
      << "another program's copies are not this one's";
  EXPECT_EQ(ProgramInstanceId("/opt/quelvo/CustomCache"), home) << "every start with one profile meets the others";
  EXPECT_NE(ProgramInstanceId("/opt/quelvo2/CustomCache"), home) << "copies with other profiles run side by side";
  EXPECT_NE(ProgramInstanceId("/home/ana/.cache/quelvo-player/CustomCache"),
            ProgramInstanceId("/home/luis/.cache/quelvo-player/CustomCache"))
      << "each user of an installed copy has a profile of their own";

  // None of these folders could stand in a bus name as written: one is empty, one has spaces and
  // brackets, one has bytes outside UTF-8 and one exceeds 255 characters.
  for (const std::string& folder : {std::string(""), std::string("/home/ana/Escritorio/Quelvo Player (copia)"),
                                   std::string("/tmp/\xff\xfe-no-UTF-8"), std::string(600, 'x')}) {
    const std::string id = ProgramInstanceId(folder);
    EXPECT_TRUE(IsBusName(id)) << id;
  }
}

}  // namespace
