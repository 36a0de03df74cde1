// The one form of readings and the romaji key: what must come out alike and
// what must stay apart.
#include <gtest/gtest.h>

#include <string>

#include "postal/reading/ReadingKeys.h"
#include "postal/reading/ReadingStore.h"
#include "tests/TestText.h"
#include "text/KanaFold.h"

using namespace brevanto;

namespace {

std::string U(const std::string& cp932) { return Cp932ToUtf8(cp932); }

struct Pair {
  const char* name;
  const char* typed;
  const char* kept;
};

}  // namespace

// Typed and kept readings that the kana key makes one, rule by rule.
TEST(KanaKey, FoldsEveryWrittenForm) {
  const Pair rows[] = {
      {"hiragana as katakana", "しぶや", "シブヤ"},
      {"half-width with voiced mark joined", "ｼﾌﾞﾔ", "シブヤ"},
      {"half-width semi-voiced mark", "ｻｯﾎﾟﾛ", "サツポロ"},
      {"separate full-width voiced mark", "シフ゛ヤ", "シブヤ"},
      {"voiced mark after hiragana", "しふ゛や", "シブヤ"},
      {"small kana as large", "ホッカイドウ", "ホツカイドウ"},
      {"small ya yu yo", "きょうと", "キヨウト"},
      {"long vowel mark dropped", "ホーム", "ホム"},
      {"half-width long vowel dropped", "ﾎｰﾑ", "ホム"},
      {"ASCII hyphen dropped", "ﾃｲ-ｼ-", "テイシ"},
      {"full-width minus dropped", "ホ－ム", "ホム"},
      {"ぢ as じ", "ちぢみ", "チジミ"},
      {"づ as ず", "みかづき", "ミカズキ"},
      {"を as お", "をの", "オノ"},
      {"blanks and middle dot dropped", "ｲﾄｳｸﾞﾐ ﾄﾞｹﾝ・ア　イ", "イトウグミドケンアイ"},
      {"u with voiced mark", "ｳﾞｨﾗ", "ヴイラ"},
      {"legal form dropped", "ﾄﾖﾀｼﾞﾄﾞｳｼﾔ ｶﾌﾞｼｷｶﾞｲｼﾔ", "トヨタジドウシヤ"},
      {"legal form in front dropped", "かぶしきがいしゃとよたじどうしゃ", "トヨタジドウシヤ"},
      {"bracketed short form dropped", "(ｶﾌﾞ) ﾆﾎﾝｹｲｻﾞｲ", "ニホンケイザイ"},
      {"short form without its opening bracket", "ｶ) ﾄｳｷﾕｳ", "トウキユウ"},
      {"unvoiced kaisha", "ｶﾌﾞｼｷｶｲｼﾔ ｱｻﾋ", "アサヒ"},
      {"other brackets keep their content", "ｻﾝｼﾕ(ｶﾝﾄｳ)", "サンシユカントウ"},
      {"limited company", "ユウゲンガイシャヤマダ", "ヤマダ"},
      {"foundation", "ｻﾞｲﾀﾞﾝﾎｳｼﾞﾝ ﾆﾎﾝ", "ニホン"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(U(KanaKey(J(r.typed))), r.kept);
  }
}

TEST(KanaKey, KeepsApartWhatDiffers) {
  const Pair rows[] = {
      {"voiced and unvoiced", "しふ", "シブ"},
      {"semi-voiced and voiced", "ハ", "バ"},
      {"kanji stays", "渋や", "シブヤ"},
      {"digits stay", "1", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NE(U(KanaKey(J(r.typed))), r.kept);
  }
}

// Which queries reach the readings at all.
TEST(ReadingQuery, KanaOrLatinOnly) {
  const struct {
    const char* query;
    TReadingQuery::Kind kind;
  } rows[] = {
      {"しぶや", TReadingQuery::Kana},
      {"ｼﾌﾞﾔ", TReadingQuery::Kana},
      {"シブヤ ク", TReadingQuery::Kana},
      {"ホッカイドウ", TReadingQuery::Kana},
      {"shibuya", TReadingQuery::Latin},
      {"Shibuya-ku", TReadingQuery::Latin},
      {"shin'osaka", TReadingQuery::Latin},
      {"ｓｈｉｂｕｙａ", TReadingQuery::None},  // Search normalises it to ASCII first
      {"渋谷", TReadingQuery::None},
      {"しぶや区", TReadingQuery::None},
      {"shibuya1", TReadingQuery::None},
      {"1500002", TReadingQuery::None},
      {"150", TReadingQuery::None},
      {"ー", TReadingQuery::None},
      {"-", TReadingQuery::None},
      {" ", TReadingQuery::None},
      {"", TReadingQuery::None},
      {"かぶしきがいしゃ", TReadingQuery::None},  // nothing left to search by
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.query);
    EXPECT_EQ(ReadingQueryOf(J(r.query)).kind, r.kind);
  }
}

// Spellings of one place that the romaji key makes one: each query's key
// must stand in the key of the kept reading.
TEST(RomajiKey, FindsEverySpelling) {
  const struct {
    const char* name;
    const char* query;
    const char* reading;  // as kept: prefecture, city, town parted by spaces
  } rows[] = {
      {"Hepburn", "shibuya", "トウキョウト シブヤク シブヤ"},
      {"Kunrei", "sibuya", "トウキョウト シブヤク シブヤ"},
      {"capitals and hyphen", "Shibuya-Ku", "トウキョウト シブヤク シブヤ"},
      {"blank", "shibuya ku", "トウキョウト シブヤク"},
      {"long vowel unwritten", "odori", "ホッカイドウ サッポロシチュウオウク オオドオリニシ"},
      {"long vowel doubled", "oodoori", "ホッカイドウ サッポロシチュウオウク オオドオリニシ"},
      {"oh before a consonant", "Ohno", "フクイケン オオノシ"},
      {"oh before a vowel", "Ohara", "チバケン イスミシ オハラ"},
      {"ou written", "toukyou", "トウキョウト"},
      {"tokyo", "tokyo", "トウキョウト"},
      {"uu", "chuuou", "ホッカイドウ サッポロシチュウオウク"},
      {"chuo", "chuo", "ホッカイドウ サッポロシチュウオウク"},
      {"Kunrei tyuuou", "tyuuou", "ホッカイドウ サッポロシチュウオウク"},
      {"m before b", "namba", "オオサカフ オオサカシナニワク ナンバ"},
      {"n before b", "nanba", "オオサカフ オオサカシナニワク ナンバ"},
      {"m before p", "sampei", "トウキョウト サンペイ"},
      {"n' before a vowel", "shin'osaka", "オオサカフ オオサカシヨドガワク ニシナカジマ シンオオサカ"},
      {"nn before a vowel", "shinnosaka", "オオサカフ シンオオサカ"},
      {"n unmarked", "shinosaka", "オオサカフ シンオオサカ"},
      {"doubled consonant", "hokkaido", "ホッカイドウ"},
      {"doubled consonant, large tsu kept", "sapporo", "ホツカイドウ サツポロシ"},
      {"tch", "matcha", "マッチャ"},
      {"tsu and tu", "tsukuba", "イバラキケン ツクバシ"},
      {"tu", "tukuba", "イバラキケン ツクバシ"},
      {"fu and hu", "hukuoka", "フクオカケン"},
      {"fu", "fukuoka", "フクオカケン"},
      {"ji and zi", "zinbocho", "トウキョウト チヨダク カンダジンボウチョウ"},
      {"ji", "jimbocho", "トウキョウト チヨダク カンダジンボウチョウ"},
      {"di for ぢ", "tidimi", "チヂミ"},
      {"sha and sya", "syakuzii", "トウキョウト ネリマク シャクジイ"},
      {"cho and tyo", "tyoshi", "チバケン チョウシシ"},
      {"ja and zya", "zyoetsu", "ニイガタケン ジョウエツシ"},
      {"wo", "wo", "ヲ"},
      {"across the seam of city and town", "kushibuya", "トウキョウト シブヤク シブヤ"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string key = RomajiKeyOfReading(J(r.reading), true);
    EXPECT_NE(key.find(RomajiKeyOfLatin(r.query)), std::string::npos) << RomajiKeyOfLatin(r.query) << " in " << key;
  }
}

TEST(RomajiKey, KeepsApartWhatDiffers) {
  const struct {
    const char* name;
    const char* query;
    const char* reading;
  } rows[] = {
      {"voicing", "sibuya", "シフヤ"},
      {"other vowel", "shibuye", "シブヤ"},
      {"oh before a vowel is ha", "ohara", "オオラ"},
      // Long vowels collapse within a part of the reading, never across the
      // seam: ト|オオタ stays "to" + "ota".
      {"no collapse across the seam", "tota", "トウキョウト オオタク"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string key = RomajiKeyOfReading(J(r.reading), true);
    EXPECT_EQ(key.find(RomajiKeyOfLatin(r.query)), std::string::npos) << RomajiKeyOfLatin(r.query) << " in " << key;
  }
}
