// The verdict of a row from the resolver's answer: what only the answer's
// reasons and notes decide.
#include "lists/RowVerdict.h"

#include <gtest/gtest.h>

#include "text/Cp932.h"

namespace brevanto::lists {
namespace {

RowFacts AddressRow(AddressAnswer::Kind kind, AddressAnswer::Reason reason, std::vector<std::string> codes) {
  RowFacts f;
  f.hasAddress = true;
  f.answer.kind = kind;
  f.answer.reason = reason;
  for (size_t i = 0; i < codes.size(); ++i) {
    f.answer.records.push_back(static_cast<uint32_t>(i));
    f.answerTexts.push_back(codes[i].substr(0, 3) + "-" + codes[i].substr(3) + " 住所");
  }
  f.answerCodes = std::move(codes);
  return f;
}

TEST(RowVerdictTest, CandidatesDecideACodeOnlyWhenTheTownIsKnown) {
  using K = AddressAnswer::Kind;
  using R = AddressAnswer::Reason;
  const struct {
    const char* name;
    RowFacts facts;
    Verdict verdict;
  } rows[] = {
      {"exact", AddressRow(K::Exact, R::None, {"1000005"}), Verdict::Confirmed},
      {"a split town of one code", AddressRow(K::Candidates, R::BlockNeeded, {"0600042", "0600042"}),
       Verdict::Confirmed},
      {"a split town of two codes", AddressRow(K::Candidates, R::BlockNeeded, {"0600042", "0600041"}),
       Verdict::Candidates},
      // The municipality's own record alone: its code would be a guess.
      {"a name that is no town", AddressRow(K::Candidates, R::UnknownTown, {"3470000"}), Verdict::Candidates},
      {"no town", AddressRow(K::Candidates, R::NoTown, {"3470000"}), Verdict::Candidates},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Judge(r.facts).verdict, r.verdict);
  }
}

TEST(RowVerdictTest, NotesTheReasonAndAnAddressFromBeforeAMerger) {
  RowFacts f = AddressRow(AddressAnswer::Kind::Candidates, AddressAnswer::Reason::UnknownTown, {"3470000"});
  f.answer.leftOver = Utf8ToCp932("新町");
  // One candidate is in the result columns: the note gives the reason only.
  EXPECT_EQ(Judge(f).note, "「新町」はこの市区町村の町域にない");
  RowFacts two =
      AddressRow(AddressAnswer::Kind::Candidates, AddressAnswer::Reason::SeveralPlaces, {"1830000", "7260000"});
  EXPECT_EQ(Judge(two).note, "候補2件: 183-0000 住所／726-0000 住所");

  RowFacts old = AddressRow(AddressAnswer::Kind::Exact, AddressAnswer::Reason::None, {"3470105"});
  old.answer.formerMunicipality = Utf8ToCp932("埼玉県北埼玉郡騎西町");
  old.answer.currentMunicipality = Utf8ToCp932("埼玉県加須市");
  old.answer.mergedOn = "2010-03-23";
  const Judgement j = Judge(old);
  EXPECT_EQ(j.verdict, Verdict::Confirmed);
  EXPECT_EQ(j.note, "旧住所: 埼玉県北埼玉郡騎西町 → 埼玉県加須市（2010-03-23）");
}

// The municipality's code for the towns it does not list (the last
// record here), given for an address that names a town of the data: that
// town's code, not 一致; where no town is named, the catch-all is right.
TEST(RowVerdictTest, ACatchAllCodeIsNoMatchForATownWithItsOwn) {
  using K = AddressAnswer::Kind;
  using R = AddressAnswer::Reason;
  auto row = [](std::vector<std::string> codes, bool townNamed) {
    RowFacts f = AddressRow(K::Candidates, R::UnknownTown, codes);
    f.answer.townNamed = townNamed;
    f.answerCatchAll.assign(codes.size(), false);
    f.answerCatchAll.back() = true;
    f.hasCode = true;
    f.code.digits = codes.back();
    return f;
  };
  const struct {
    const char* name;
    RowFacts facts;
    Verdict verdict;
    const char* code;
  } rows[] = {
      {"a town of one code and an unlisted 小字 (野添松の内)", row({"6750151", "6750100"}, true), Verdict::Mismatch,
       "6750151"},
      {"a place of several towns (峰延)", row({"0790172", "0790173", "0720000"}, true), Verdict::Candidates,
       "0790172"},
      {"a town the data does not know", row({"0790172", "0720000"}, false), Verdict::Match, "0720000"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const Judgement j = Judge(r.facts);
    EXPECT_EQ(j.verdict, r.verdict);
    EXPECT_EQ(j.code, r.code);
  }
}

}  // namespace
}  // namespace brevanto::lists
