#include "platform/application.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// A well-known name on the session bus: dot-separated elements of letters, digits, '_' and '-',
// none starting with a digit, at most 255 characters.
bool IsBusName(const std::string& name) {
  static const std::regex element("[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+");
  return name.size() <= 255 && std::regex_match(name, element);
}

TEST(ProgramInstanceId, IsOneValidBusNamePerProfileFolder) {
  const std::string home = platform::ProgramInstanceId("/opt/quelvo/CustomCache");
  EXPECT_TRUE(IsBusName(home)) << home;
  EXPECT_EQ(home.rfind("com.tarnwell.QuelvoPlayer.", 0), 0u) << home;
  EXPECT_EQ(platform::ProgramInstanceId("/opt/quelvo/CustomCache"), home) << "every start with one profile meets the others";
  EXPECT_NE(platform::ProgramInstanceId("/opt/quelvo2/CustomCache"), home) << "copies with other profiles run side by side";
  EXPECT_NE(platform::ProgramInstanceId("/home/ana/.cache/quelvo-player/CustomCache"),
            platform::ProgramInstanceId("/home/luis/.cache/quelvo-player/CustomCache"))
      << "each user of an installed copy has a profile of their own";

  for (const std::string& folder : {std::string(""), std::string("/home/ana/Escritorio/Quelvo Player (copia)"),
                                   std::string("/tmp/\xff\xfe-no-UTF-8"), std::string(600, 'x')}) {
    const std::string id = platform::ProgramInstanceId(folder);
    EXPECT_TRUE(IsBusName(id)) << id;
  }
}

}  // namespace
