#include "postal/DataFingerprint.h"

#include <gtest/gtest.h>

namespace brevanto {
namespace {

TEST(DataFingerprintTest, TellsContentApartAndRoundTripsAsText) {
  const DataFingerprint a = FingerprintOf("1000001 東京都\r\n");
  EXPECT_EQ(a, FingerprintOf("1000001 東京都\r\n"));
  EXPECT_NE(a, FingerprintOf("1000002 東京都\r\n"));  // same size, other bytes
  EXPECT_NE(a, FingerprintOf("1000001 東京都\r\n\r\n"));
  EXPECT_EQ(FingerprintText(FingerprintOf("123456789")), "9 cbf43926");  // the CRC-32 check value
  EXPECT_EQ(ParseFingerprint(FingerprintText(a)), a);
}

TEST(DataFingerprintTest, RefusesAnyOtherText) {
  for (const char* text : {"", "9", "9 cbf4392", "9 cbf439260", "9 CBF43926", "-9 cbf43926", "+9 cbf43926",
                           " cbf43926", "9x cbf43926", "9  cbf43926", "9 cbf4392g", "99999999999999999999 cbf43926"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseFingerprint(text));
  }
}

}  // namespace
}  // namespace brevanto
