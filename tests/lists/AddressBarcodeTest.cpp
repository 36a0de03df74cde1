// Which data an address's barcode takes, or why it gets none: one row per
// kind of code, and the order in which the reasons are weighed.
#include <gtest/gtest.h>

#include "lists/AddressBarcode.h"

using namespace brevanto::lists;

TEST(AddressBarcode, TheCodeDecidesWhatGoesIn) {
  BarcodeFacts area;
  area.certain = area.hasAddress = area.townFound = true;
  area.code = "1000013";
  area.afterTown = "1丁目3番2号 郵便プラザ503室";
  area.written = "東京都千代田区霞が関" + area.afterTown;
  const struct {
    const char* name;
    BarcodeFacts facts;
    NoBarcode why;
    const char* field;
  } cases[] = {
      {"an area code: the number after the town", area, NoBarcode::None, "10000131-3-2-503"},
      {"not certain",
       [&] {
         auto f = area;
         f.certain = false;
         return f;
       }(),
       NoBarcode::NotCertain, ""},
      {"an organisation's code: the code alone, whatever the address",
       [&] {
         auto f = area;
         f.code = "1008798";
         f.organisation = true;
         f.townFound = false;
         return f;
       }(),
       NoBarcode::None, "1008798"},
      {"a representative code",
       [&] {
         auto f = area;
         f.code = "1000000";
         f.representative = true;
         return f;
       }(),
       NoBarcode::Representative, ""},
      {"no address",
       [&] {
         auto f = area;
         f.hasAddress = false;
         return f;
       }(),
       NoBarcode::NoAddress, ""},
      {"the town not found in the address",
       [&] {
         auto f = area;
         f.townFound = false;
         return f;
       }(),
       NoBarcode::TownNotInAddress, ""},
      {"a box group code outside the data: the box number, though the address's code is other",
       [&] {
         auto f = area;
         f.certain = false;
         f.givenOutsideData = "9808691";
         f.written = "仙台市 私書箱第215号";
         return f;
       }(),
       NoBarcode::None, "9808691215"},
      {"a box group code without the box",
       [&] {
         auto f = area;
         f.certain = false;
         f.givenOutsideData = "9808691";
         return f;
       }(),
       NoBarcode::NoBoxNumber, ""},
      {"a code outside the data that is no box group code",
       [&] {
         auto f = area;
         f.certain = false;
         f.givenOutsideData = "1000099";
         f.written = "私書箱第2号";
         return f;
       }(),
       NoBarcode::NotCertain, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AddressBarcode made = BarcodeOf(c.facts);
    EXPECT_EQ(made.why, c.why);
    if (c.why == NoBarcode::None) EXPECT_EQ(BarcodeField(made.barcode), c.field);
    else EXPECT_FALSE(NoBarcodeNote(c.why).empty());
  }
}

TEST(AddressBarcode, KindsOfCode) {
  for (const char* box : {"9808691", "0608692", "3998691", "1234591"}) EXPECT_TRUE(IsPostBoxGroupCode(box)) << box;
  for (const char* other : {"1000013", "9808600", "980869", "98086910"})
    EXPECT_FALSE(IsPostBoxGroupCode(other)) << other;
  EXPECT_TRUE(IsRepresentativeAreaCode("1000000"));
  EXPECT_TRUE(IsRepresentativeAreaCode("0580300"));
  EXPECT_FALSE(IsRepresentativeAreaCode("1000013"));
}
