#include "app/net/probe_address.h"

#include <gtest/gtest.h>

namespace {

struct ConversionCase {
  const char* text;
  net::IPv4Address expected;
};

class DottedQuadConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(DottedQuadConversion, GivesTheAddressBytesOrZero) {
  EXPECT_EQ(net::ConvertDottedQuad(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DottedQuadConversion,
    testing::Values(ConversionCase{"127.0.0.1", {127, 0, 0, 1}}, ConversionCase{"8.8.4.4", {8, 8, 4, 4}},
                    ConversionCase{"255.255.255.255", {255, 255, 255, 255}},
                    ConversionCase{"01.002.3.004", {1, 2, 3, 4}}, ConversionCase{"0.0.0.0", {0, 0, 0, 0}},
                    // Everything below breaks a rule and converts to 0.0.0.0.
                    ConversionCase{"", {}}, ConversionCase{"1.2.3", {}}, ConversionCase{"1.2.3.4.5", {}},
                    ConversionCase{"1.2.3.256", {}}, ConversionCase{"1.2.3.0004", {}}, ConversionCase{"1..3.4", {}},
                    ConversionCase{"1.2.3.", {}}, ConversionCase{" 1.2.3.4", {}}, ConversionCase{"1.2.3.4\n", {}},
                    ConversionCase{"a.b.c.d", {}}, ConversionCase{"-1.2.3.4", {}},
                    ConversionCase{"0x7f.0.0.1", {}}));

TEST(SocketAddress, IsTheSixteenByteIPv4LayoutWithNetworkOrderPortAndAddress) {
  const platform::SocketAddressIPv4 expected{2, 0, 0x00, 0x35, 192, 0, 2, 53, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(net::PrepareSocketAddress({192, 0, 2, 53}, 53), expected);
  EXPECT_EQ(net::PrepareSocketAddress({127, 0, 0, 1}, 27053)[2], 27053 >> 8);
  EXPECT_EQ(net::PrepareSocketAddress({127, 0, 0, 1}, 27053)[3], 27053 & 0xFF);
}

}  // namespace
