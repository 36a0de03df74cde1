// The customer barcode against the postal service's worked examples.
#include <gtest/gtest.h>

#include <stdexcept>

#include "postal/barcode/CustomerBarcode.h"

namespace brevanto::barcode {
namespace {

struct WorkedExample {
  const char* town;
  const char* code;
  const char* afterTown;
  const char* number;  // 住所表示番号
  const char* data;    // the 20 data characters
  const char* check;
};

// The manual's examples (the splitting, the rules, joining and cutting,
// the check digit), and a widely quoted one whose check character is a
// control code (1-11ー32, the long-vowel mark typed for the hyphen).
const WorkedExample kExamples[] = {
    {"霞が関", "1000013", "1丁目3番2号 郵便プラザ503室", "1-3-2-503", "10000131-3-2-503CC4CC4CC4CC4", "9"},
    {"右京塚", "2730102", "東3丁目-20-5 郵便・A&bコーポB604号", "3-20-5B604", "27301023-20-5CC11604CC4CC4", nullptr},
    {"宮田町", "3170055", "6丁目7-14 ABCビル2F", "6-7-14-2", "31700556-7-14-2CC4CC4CC4CC4CC4", nullptr},
    {"南四条西", "0640804", "29丁目1524-23 第2郵便ハウス501", "29-1524-23-2-501", "064080429-1524-23-2-", nullptr},
    {"新田塚", "9100067", "3丁目80-25 J1ビル2-B", "3-80-25J1-2B", "91000673-80-25CC191-2CC1", "9"},
    {"緑町", "2630023", "3丁目30-8 郵便ビル403号", "3-30-8-403", "26300233-30-8-403CC4CC4CC4", nullptr},
    {"北六条東", "0600906", "4丁目 郵便センター6号館", "4-6", "06009064-6CC4CC4CC4CC4CC4CC4CC4CC4CC4CC4", nullptr},
    {"永田町", "1000014", "1丁目11ー32", "1-11-32", "10000141-11-32CC4CC4CC4CC4CC4CC4", "CC5"},
};

TEST(CustomerBarcode, WorkedExamples) {
  for (const WorkedExample& e : kExamples) {
    SCOPED_TRACE(e.town);
    const std::string number = AddressNumberOf(e.afterTown);
    EXPECT_EQ(number, e.number);
    const CustomerBarcode barcode = EncodeCustomerBarcode(e.code, number);
    EXPECT_EQ(barcode.DataText(), e.data);
    if (e.check) {
      EXPECT_EQ(CharacterName(barcode.check), e.check);
    }
    unsigned total = barcode.check;
    for (uint8_t value : barcode.data) total += value;
    EXPECT_EQ(total % 19, 0u);
    EXPECT_EQ(barcode.bars.size(), kBarCount);
  }
}

// Bar by bar: start, 20 data characters, check, stop.
TEST(CustomerBarcode, BarsOfTwoExamples) {
  // clang-format off
  EXPECT_EQ(EncodeCustomerBarcode("1000013", "1-3-2-503").bars,
            "13"
            "114" "144" "144" "144" "144" "114" "312"  // 1000013
            "114" "414" "312" "414" "132" "414"        // 1-3-2-
            "141" "144" "312"                          // 503
            "432" "432" "432" "432"                    // CC4 x4
            "411"                                      // check 9
            "31");
  EXPECT_EQ(EncodeCustomerBarcode("9100067", "3-80-25J1-2B").bars,
            "13"
            "411" "114" "144" "144" "144" "321" "213"  // 9100067
            "312" "414" "231" "144" "414" "132" "141"  // 3-80-25
            "324" "411" "114" "414" "132" "324"        // J (CC1 9) 1 - 2, B cut to its CC1
            "411"                                      // check 9
            "31");
  // clang-format on
}

TEST(CustomerBarcode, LettersAndCutting) {
  // A-J CC1, K-T CC2, U-Z CC3, with the letter's place in its ten.
  EXPECT_EQ(EncodeCustomerBarcode("1234567", "AJKTUZ").DataText(" "),
            "1 2 3 4 5 6 7 CC1 0 CC1 9 CC2 0 CC2 9 CC3 0 CC3 5 CC4");
  // 13 positions at most; a code of its own is 13 CC4.
  EXPECT_EQ(EncodeCustomerBarcode("1008792", "").DataText(), "1008792CC4CC4CC4CC4CC4CC4CC4CC4CC4CC4CC4CC4CC4");
  EXPECT_EQ(EncodeCustomerBarcode("1234567", "12345678901234").DataText(), "12345671234567890123");
}

TEST(CustomerBarcode, RefusesWhatItCannotEncode) {
  for (const char* code : {"100001", "10000134", "100-001", "１０００００１"})
    EXPECT_THROW(EncodeCustomerBarcode(code, "1"), std::invalid_argument) << code;
  for (const char* number : {"1-2a", "1 2", "1丁目"})
    EXPECT_THROW(EncodeCustomerBarcode("1000013", number), std::invalid_argument) << number;
}

TEST(CustomerBarcode, EveryCharacterHasItsOwnThreeBars) {
  for (uint8_t a = 0; a <= kCc8; ++a) {
    ASSERT_EQ(BarsOf(a).size(), 3u);
    for (uint8_t b = 0; b < a; ++b) EXPECT_NE(BarsOf(a), BarsOf(b)) << CharacterName(a) << CharacterName(b);
  }
}

// What follows the town in real addresses of the postal data (the
// organisations' records, written full-width as the data writes them):
// 地割, 線, 番地の, kanji numerals, floors, buildings, letters, boxes.
TEST(AddressNumber, RealAddresses) {
  const struct {
    const char* afterTown;
    const char* number;
  } cases[] = {
      {"１０地割１００番地", "10-100"},
      {"１４地割３７－２", "14-37-2"},
      {"西２線１１番地", "2-11"},
      {"南８線西１０番地１", "8-10-1"},
      {"１丁目３３番地の１", "1-33-1"},
      {"四丁目１－８", "4-1-8"},
      {"一丁目２番１８号", "1-2-18"},
      {"十二丁目二十三番地の四号", "12-23-4"},
      {"４丁目二番地", "4-2"},
      // A numeral before none of the manual's characters stays kanji: 五.
      {"２丁目六番地の五", "2-6"},
      {"三井ビル一〇五号", "105"},
      {"６丁目１－２アーバンネット札幌ビル２Ｆ", "6-1-2-2"},
      {"１丁目１２－３創生ビル１Ｆ１０１", "1-12-3-1-101"},
      {"３丁目２３－１ＴＨＥＰＥＡＫＳＡＰＰＯＲＯ３Ｆ", "3-23-1-3"},
      {"１０丁目ＮＴＴ１０条ビル", "10-10"},
      {"１丁目６番地さっぽろ創生スクエア９階", "1-6-9"},
      {"４丁目１番地札幌三井ＪＰビルディング７階", "4-1-7"},
      {"１丁目５番大通バスセンタービル１号館", "1-5-1"},
      {"１－６－８ｍｏｎａｋａ４階", "1-6-8-4"},
      {"３６２－１Ｌａｎｄｐｏｒｔ上尾Ⅰ", "362-1"},
      {"字里ノ沢１－２５９", "1-259"},
      {"９丁目１－５（札幌中央郵便局私書箱第２９号）", "9-1-5-29"},
      {"1ー2ー3 コーポ", "1-2-3"},
      {"B1F", "B1"},
      {"5-12 a棟 203", "5-12A203"},
      {"-", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressNumberOf(c.afterTown), c.number) << c.afterTown;
}

TEST(AddressNumber, PostBoxNumber) {
  EXPECT_EQ(PostBoxNumberOf("９丁目１－５（札幌中央郵便局私書箱第２９号）"), "29");
  EXPECT_EQ(PostBoxNumberOf("私書箱 215"), "215");
  EXPECT_EQ(PostBoxNumberOf("私書箱第百二号"), "102");
  EXPECT_EQ(PostBoxNumberOf("１丁目２番"), "");
  EXPECT_EQ(PostBoxNumberOf("私書箱"), "");
}

}  // namespace
}  // namespace brevanto::barcode
