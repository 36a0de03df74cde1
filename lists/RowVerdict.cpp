// From a resolver's answer and a given code to 判定 and 備考.
#include "lists/RowVerdict.h"

#include <algorithm>

#include "postal/address/TownIndex.h"
#include "text/Cp932.h"

namespace brevanto::lists {

namespace {

std::string Dashed(const std::string& digits) {
  return digits.size() == 7 ? digits.substr(0, 3) + "-" + digits.substr(3) : digits;
}

bool Holds(const std::vector<std::string>& codes, const std::string& code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The distinct codes of the answer, the likeliest first.
std::vector<std::string> Distinct(const std::vector<std::string>& codes) {
  std::vector<std::string> out;
  for (const auto& c : codes)
    if (!Holds(out, c)) out.push_back(c);
  return out;
}

std::string CandidateList(const std::vector<std::string>& texts) {
  constexpr size_t kShown = 20;
  std::string s = "候補" + std::to_string(texts.size()) + "件: ";
  for (size_t i = 0; i < texts.size() && i < kShown; ++i) s += (i ? "／" : "") + texts[i];
  if (texts.size() > kShown) s += "／ほか" + std::to_string(texts.size() - kShown) + "件";
  return s;
}

std::string GivenCodeNote(const CodeFacts& code) {
  const std::string shown = code.digits.empty() ? code.asWritten : Dashed(code.digits);
  if (code.digits.empty()) return "入力の郵便番号「" + shown + "」は郵便番号として読めない";
  if (code.ownerText.empty()) return "入力の郵便番号" + shown + "はデータにない";
  return "入力の郵便番号" + shown + "は" + code.ownerText + "のもの";
}

// Why the address alone does not decide, in the list's words.
std::string ReasonNote(const AddressAnswer& a) {
  switch (a.reason) {
    case AddressAnswer::Reason::UnknownTown:
      return "「" + Cp932ToUtf8(a.leftOver) + "」はこの市区町村の町域にない";
    case AddressAnswer::Reason::NoTown:
      return "町域の名がない";
    case AddressAnswer::Reason::BlockNeeded:
      return "番地・階で分かれる町域";
    case AddressAnswer::Reason::SeveralPlaces:
      return "複数の市区町村・町域に当たる";
    case AddressAnswer::Reason::None:
      break;
  }
  return "";
}

// "旧住所: 埼玉県北埼玉郡騎西町 → 埼玉県加須市（2010-03-23）" for an address
// written before a municipal merger, "" otherwise.
std::string MergerNote(const AddressAnswer& a) {
  if (a.formerMunicipality.empty()) return "";
  std::string note = "旧住所: " + Cp932ToUtf8(a.formerMunicipality) + " → " + Cp932ToUtf8(a.currentMunicipality);
  if (!a.mergedOn.empty()) note += "（" + a.mergedOn + "）";
  return note;
}

Judgement JudgeAnswer(const RowFacts& facts);

// The code given is only the answer's record for the towns the
// municipality does not list, while the address named a town of the data
// that has records of its own.
bool GivenCatchAllForTown(const RowFacts& facts) {
  if (!facts.answer.townNamed || facts.answerCatchAll.size() != facts.answerCodes.size()) return false;
  bool given = false, town = false;
  for (size_t i = 0; i < facts.answerCodes.size(); ++i) {
    if (!facts.answerCatchAll[i]) {
      if (facts.answerCodes[i] == facts.code.digits) return false;
      town = true;
    } else if (facts.answerCodes[i] == facts.code.digits) {
      given = true;
    }
  }
  return given && town;
}

}  // namespace

// The verdict, with the merger the address was written before added to the note.
Judgement Judge(const RowFacts& facts) {
  Judgement j = JudgeAnswer(facts);
  if (facts.hasAddress) {
    const std::string merger = MergerNote(facts.answer);
    if (!merger.empty()) j.note = j.note.empty() ? merger : j.note + "。" + merger;
  }
  return j;
}

const char* VerdictWord(Verdict verdict) {
  switch (verdict) {
    case Verdict::Match: return "一致";
    case Verdict::Confirmed: return "確定";
    case Verdict::Mismatch: return "不一致";
    case Verdict::Candidates: return "候補";
    case Verdict::NotFound: return "該当なし";
    case Verdict::AddressFilled: return "住所を補完";
    case Verdict::UnknownCode: return "不明な郵便番号";
    case Verdict::Blank: return "";
  }
  return "";
}

bool NeedsPerson(Verdict verdict) {
  return verdict != Verdict::Match && verdict != Verdict::Confirmed && verdict != Verdict::AddressFilled &&
         verdict != Verdict::Blank;
}

namespace {

// Each kind of answer is one branch; a new kind of answer adds its branch
// and its note here.
Judgement JudgeAnswer(const RowFacts& facts) {
  Judgement j;
  const CodeFacts& code = facts.code;
  if (!facts.hasAddress) {
    if (!facts.hasCode) {
      j.note = "住所も郵便番号もない";
      return j;
    }
    if (!code.areaRecords.empty() || !code.orgName.empty()) {
      j.verdict = Verdict::AddressFilled;
      j.code = code.digits;
      j.addressFromCode = true;
      if (!code.orgName.empty()) j.note = "事業所「" + code.orgName + "」の個別番号";
      else if (code.areaRecords.size() > 1) j.note = "この郵便番号の町域が" + std::to_string(code.areaRecords.size()) + "件: " + code.ownerText;
      return j;
    }
    j.verdict = Verdict::UnknownCode;
    j.note = GivenCodeNote(code);
    return j;
  }

  const AddressAnswer& a = facts.answer;
  if (a.kind == AddressAnswer::Kind::DigitalAddress) {
    j.note = "日本郵便のデジタルアドレス: そのオンラインサービスでだけ引ける";
    return j;
  }
  if (a.records.empty()) {
    j.note = "住所に当たる町域がデータにない";
    if (facts.hasCode) j.note += "。" + GivenCodeNote(code);
    return j;
  }
  const std::vector<std::string> codes = Distinct(facts.answerCodes);
  // Several records of one code (a town split by its notes) still decide
  // the code; candidates for a name that is no town, or for no town at
  // all, never do, even when they share a code.
  const bool vague = a.reason == AddressAnswer::Reason::UnknownTown || a.reason == AddressAnswer::Reason::NoTown;
  const bool decided = a.kind == AddressAnswer::Kind::Exact || (codes.size() == 1 && !vague);
  j.record = a.records[0];
  if (facts.hasCode && !code.digits.empty() && !code.orgInAddressTown && GivenCatchAllForTown(facts)) {
    // The municipality's code for the towns it does not list, given for an
    // address that names a town with a code of its own: that town's code.
    std::vector<std::string> townCodes, townTexts;
    for (size_t i = 0; i < a.records.size(); ++i) {
      if (facts.answerCatchAll[i]) continue;
      if (townCodes.empty()) j.record = a.records[i];
      if (!Holds(townCodes, facts.answerCodes[i])) townCodes.push_back(facts.answerCodes[i]);
      if (i < facts.answerTexts.size()) townTexts.push_back(facts.answerTexts[i]);
    }
    j.code = townCodes[0];
    j.verdict = townCodes.size() == 1 ? Verdict::Mismatch : Verdict::Candidates;
    j.note = GivenCodeNote(code) + "。町域に番号がある";
    if (townCodes.size() > 1) j.note += "。" + CandidateList(townTexts);
    return j;
  }
  if (facts.hasCode && !code.digits.empty() && (Holds(codes, code.digits) || code.orgInAddressTown)) {
    j.verdict = Verdict::Match;
    j.code = code.digits;
    if (code.orgInAddressTown) j.note = "事業所「" + code.orgName + "」の個別番号";
    else if (!decided) j.note = "住所だけでは決まらない。" + CandidateList(facts.answerTexts);
    // The record whose address is written is the one of the given code.
    for (size_t i = 0; i < a.records.size(); ++i)
      if (facts.answerCodes[i] == code.digits) {
        j.record = a.records[i];
        break;
      }
    return j;
  }
  j.code = codes[0];
  if (!decided) {
    j.verdict = Verdict::Candidates;
    // The candidates when there are several to choose from, else the
    // reason the one in the result columns is not sure.
    const std::string why = ReasonNote(a);
    j.note = facts.answerTexts.size() > 1 || why.empty() ? CandidateList(facts.answerTexts) : why;
    if (facts.hasCode) j.note = GivenCodeNote(code) + "。" + j.note;
    return j;
  }
  j.verdict = facts.hasCode ? Verdict::Mismatch : Verdict::Confirmed;
  if (facts.hasCode) j.note = GivenCodeNote(code);
  return j;
}

}  // namespace

bool Decided(const AddressAnswer& a, const address::TownIndex& index) {
  if (a.kind == AddressAnswer::Kind::Exact) return true;
  if (a.records.empty() || a.reason == AddressAnswer::Reason::UnknownTown || a.reason == AddressAnswer::Reason::NoTown)
    return false;
  for (const uint32_t r : a.records)
    if (index.Code(r) != index.Code(a.records[0])) return false;
  return true;
}

}  // namespace brevanto::lists
