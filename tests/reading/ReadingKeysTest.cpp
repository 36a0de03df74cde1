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

// Turns KanaKey's CP932 output into UTF-8, so it can be compared with the literal kept forms.
std::string U(const std::string& cp932) { return Cp932ToUtf8(cp932); }

// True when the romaji key of the kept reading holds one of the query's keys.
bool RomajiFinds(const char* query, const char* reading) {
  // Builds the romaji key of the reading with the flag set to true. RomajiKeysOfLatin may give
  // several keys for one query, and the reading counts as found when any of them is a substring of
  // its key.
  const std::string key = RomajiKeyOfReading(J(reading), true);
  for (const auto& k : RomajiKeysOfLatin(query))
    if (key.find(k) != std::string::npos) return true;
  return false;
}

// Joins the query's keys with "|" for failure messages. For a query with one key, that key stands
// alone.
std::string KeysOf(const char* query) {
  std::string out;
  for (const auto& k : RomajiKeysOfLatin(query)) out += (out.empty() ? "" : "|") + k;
  return out;
}

// A labelled pair of UTF-8 forms: what a person types and what is kept. Each is converted to CP932
// with J before use.
struct Pair {
  const char* name;
  const char* typed;
  const char* kept;
};

}  // namespace

// Typed and kept readings that the kana key makes one, rule by rule.
TEST(KanaKey, FoldsEveryWrittenForm) {
  // Each typed form must fold to its kept form. For example, "ｶﾌﾞｼｷｶｲｼﾔ ｱｻﾋ" loses its legal form
  // and blank, and its half-width kana become full-width, giving アサヒ.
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
    // KanaKey takes CP932, so the typed form goes through J, and U brings the result back to
    // UTF-8.
    EXPECT_EQ(U(KanaKey(J(r.typed))), r.kept);
  }
}

TEST(KanaKey, KeepsApartWhatDiffers) {
  // Each pair must stay apart. "1" against "" shows a digit is kept rather than dropped, and "渋や"
  // shows kanji are not turned into kana.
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
  // Decides which queries reach the readings at all. Digits may sit with kana or with Latin
  // letters, but digits alone give None. Any kanji gives None. A query that is only a legal form
  // gives None, since KanaKey would drop all of it.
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
      {"shibuya1", TReadingQuery::Latin},
      {"kita 10 jo nishi", TReadingQuery::Latin},
      {"きた10じょうにし", TReadingQuery::Kana},
      {"ｷﾀ10ｼﾞｮｳﾆｼ", TReadingQuery::Kana},
      {"ｸｲｰﾝｽﾞﾀﾜｰA", TReadingQuery::Kana},
      {"10", TReadingQuery::None},
      {"10-2", TReadingQuery::None},
      {"北10条西", TReadingQuery::None},
      {"きた10条", TReadingQuery::None},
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
    // The query goes through J, because ReadingQueryOf reads CP932.
    EXPECT_EQ(ReadingQueryOf(J(r.query)).kind, r.kind);
  }
}

// Spellings of one place that the romaji key makes one: each query's key
// must stand in the key of the kept reading.
TEST(RomajiKey, FindsEverySpelling) {
  // Each query's key must be found in the romaji key of the reading as kept. Readings part
  // prefecture, city and town with blanks, and queries may match across those seams.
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
  // A failure prints the query's keys and the reading, so the key that missed can be seen.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(RomajiFinds(r.query, r.reading)) << KeysOf(r.query) << " in " << U(r.reading);
  }
}

// Each query must find nothing in its reading. "tota" shows the long vowel of ト is never joined to
// the オ after the seam.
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
    EXPECT_FALSE(RomajiFinds(r.query, r.reading)) << KeysOf(r.query) << " in " << U(r.reading);
  }
}

// The ways people type romaji beyond the textbook spellings, rule by rule:
// what each finds, and beside it what it must not.
TEST(RomajiKey, AsPeopleTypeIt) {
  // Each row says whether the query must find the reading. A true row and a false row often test
  // one rule together, such as nyo against ノ.
  const struct {
    const char* name;
    const char* query;
    const char* reading;
    bool found;
  } rows[] = {
      {"n before y is ん", "shinyokohama", "カナガワケン ヨコハマシコウホクク シンヨコハマ", true},
      {"n' before y", "shin'yokohama", "カナガワケン ヨコハマシコウホクク シンヨコハマ", true},
      {"nn before y", "shinnyokohama", "カナガワケン ヨコハマシコウホクク シンヨコハマ", true},
      {"nyo is still にょ", "nyoirin", "ニョイリン", true},
      {"nyo, written large", "nyoirin", "ニヨイリン", true},
      {"ni and a large yo", "niyodo", "コウチケン ニヨドガワチョウ", true},
      {"nyo is not no", "nyo", "ノ", false},
      {"keyboard aa", "marunouchipaakubirudingu", "マルノウチパークビルディング", true},
      {"long vowel unwritten", "marunouchipakubirudingu", "マルノウチパークビルディング", true},
      {"keyboard ii", "tiizu", "チーズ", true},
      {"keyboard ee", "keeki", "ケーキ", true},
      {"keyboard uu", "suupaa", "スーパー", true},
      {"keyboard ou", "kouhii", "コーヒー", true},
      {"keyboard oo", "koohii", "コーヒー", true},
      {"hyphen for the long vowel", "ko-hi-", "コーヒー", true},
      {"aa is no other vowel", "paaku", "ピーク", false},
      {"di", "birudingu", "ビルディング", true},
      {"di as the old ぢ", "tidimi", "チヂミ", true},
      {"ti", "paatii", "パーティー", true},
      {"ti in Kunrei-shiki", "tikusa", "チクサ", true},
      {"ti is not te", "ti", "テ", false},
      {"dyu", "dyuo", "デュオ", true},
      {"fa", "famirii", "ファミリー", true},
      {"fi", "firumu", "フィルム", true},
      {"fe", "feri", "フェリー", true},
      {"fo", "foresuto", "フォレスト", true},
      {"wi", "wiin", "ウィーン", true},
      {"we", "wesuto", "ウェスト", true},
      {"wo", "wootaa", "ウォーター", true},
      {"wo as を", "wo", "ヲ", true},
      {"vu", "vuiran", "ヴィラン", true},
      {"bu for ヴ", "buiran", "ヴィラン", true},
      {"va", "vaiorin", "ヴァイオリン", true},
      {"je", "jeiaru", "ジェイアール", true},
      {"je, written large", "jeiaru", "ジエイアール", true},
      {"je is not jo", "je", "ジョ", false},
      {"she", "shefu", "シェフ", true},
      {"che", "chekku", "チェック", true},
      {"tsa", "tsaa", "ツァー", true},
      {"digits", "kita10jonishi", "ホッカイドウ サッポロシキタク キタ10ジョウニシ", true},
      {"digits with blanks", "kita 10 jo nishi", "ホッカイドウ サッポロシキタク キタ10ジョウニシ", true},
      {"other digits", "kita11jonishi", "ホッカイドウ サッポロシキタク キタ10ジョウニシ", false},
      {"letters of the data", "jrtawa", "JRタワー", true},
      // A run of one letter longer than any spelling finds nothing.
      {"ooo in Kunrei-shiki", "oooka", "オオオカ", true},
      {"nnn before a vowel", "konnnichi", "コンニチ", true},
      {"eight n", "nnnnnnnn", "コンニチ", false},
      {"four o", "ooooka", "オオオカ", false},
      {"three k", "hokkkaido", "ホッカイドウ", false},
  };
  // The flag is compared both ways, so a spelling that finds too much fails as surely as one that
  // finds too little.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(RomajiFinds(r.query, r.reading), r.found) << KeysOf(r.query) << " in " << U(r.reading);
  }
}
