#include "app/net/probe_address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ConversionCase {
  const char* name;
  const char* text;
  net::IPv4Address expected;
};

// The quotes make an empty text or a leading space visible in a failure message.
void PrintTo(const ConversionCase& conversion, std::ostream* out) { *out << '"' << conversion.text << '"'; }

class DottedQuadConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(DottedQuadConversion, GivesTheAddressBytesOrZero) {
  EXPECT_EQ(net::ConvertDottedQuad(GetParam().text), GetParam().expected);
}

// Each name becomes part of a test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, DottedQuadConversion,
    testing::Values(ConversionCase{"Loopback", "127.0.0.1", {127, 0, 0, 1}},
                    ConversionCase{"Public", "8.8.4.4", {8, 8, 4, 4}},
                    ConversionCase{"Broadcast", "255.255.255.255", {255, 255, 255, 255}},
                    ConversionCase{"LeadingZerosUpToThreeDigits", "01.002.3.004", {1, 2, 3, 4}},
                    ConversionCase{"AllZero", "0.0.0.0", {0, 0, 0, 0}},
                    // Everything below breaks a rule and converts to 0.0.0.0.
                    ConversionCase{"Empty", "", {}}, ConversionCase{"ThreeParts", "1.2.3", {}},
                    ConversionCase{"FiveParts", "1.2.3.4.5", {}}, ConversionCase{"PartAbove255", "1.2.3.256", {}},
                    ConversionCase{"FourDigitPart", "1.2.3.0004", {}}, ConversionCase{"EmptyPart", "1..3.4", {}},
                    ConversionCase{"TrailingDot", "1.2.3.", {}}, ConversionCase{"LeadingSpace", " 1.2.3.4", {}},
                    ConversionCase{"TrailingNewline", "1.2.3.4\n", {}}, ConversionCase{"Letters", "a.b.c.d", {}},
                    ConversionCase{"NegativePart", "-1.2.3.4", {}}, ConversionCase{"HexPart", "0x7f.0.0.1", {}}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

TEST(SocketAddress, IsTheSixteenByteIPv4LayoutWithNetworkOrderPortAndAddress) {
  // The family 2 comes low byte first, the port 53 (0x0035) high byte first; the last eight bytes
  // are padding.
  const platform::SocketAddressIPv4 expected{2, 0, 0x00, 0x35, 192, 0, 2, 53, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(platform::MakeSocketAddressIPv4({192, 0, 2, 53}, 53), expected);
  // Port 53 has a zero high byte; 27053 fills both, as 105 and 173.
  EXPECT_EQ(platform::MakeSocketAddressIPv4({127, 0, 0, 1}, 27053)[2], 27053 >> 8);
  EXPECT_EQ(platform::MakeSocketAddressIPv4({127, 0, 0, 1}, 27053)[3], 27053 & 0xFF);
}

}  // namespace
