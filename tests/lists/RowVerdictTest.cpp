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

}  // namespace
}  // namespace brevanto::lists
