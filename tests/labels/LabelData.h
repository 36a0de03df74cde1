// The postal records that the label tests' addresses need, written as a
// data folder: the manual's worked examples, a town split by 丁目, a
// village with one code, an organisation's own code and a municipality's
// representative code (the data's 「以下に掲載がない場合」).
#pragma once

#include <string>

#include "tests/TempDir.h"
#include "tests/TestText.h"

inline void WriteLabelData(const TempDir& dir) {
  const char* area[][2] = {
      // Each municipality's own record, as the postal data has them.
      {"1000000", "東京都千代田区"},
      {"2730100", "千葉県鎌ケ谷市"},
      {"3170000", "茨城県日立市"},
      {"0640000", "北海道札幌市中央区"},
      {"9100000", "福井県福井市"},
      {"1000013", "東京都千代田区霞が関(次のビルを除く)"},
      {"2730102", "千葉県鎌ケ谷市右京塚"},
      {"3170055", "茨城県日立市宮田町"},
      {"0640804", "北海道札幌市中央区南四条西(10〜20丁目)"},
      {"0640804", "北海道札幌市中央区南四条西(21〜29丁目)"},
      {"9100067", "福井県福井市新田塚"},
      {"1000301", "東京都利島村一円"},
  };
  std::string a;
  for (const auto& r : area) a += J(r[0]) + "\r\n" + J(r[1]) + "\r\n";
  dir.Write("KadrelA.txt", a);
  dir.Write("KadrelO.txt", J("1008307\r\n東京都千代田区丸の内2丁目2-1\r\n株式会社テスト商事\r\n"));
}
