// What filling found for one row (判定) and why (備考): the one place where
// a resolver's answer and the code the row gave become a verdict.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "postal/address/AddressAnswer.h"

namespace brevanto::address {
class TownIndex;
}

namespace brevanto::lists {

enum class Verdict {
  Match,          // 一致: the code given is the address's (or one of the codes that fit it)
  Confirmed,      // 確定: no code given; the address has one
  Mismatch,       // 不一致: the code given is not the address's; the right one is given
  Candidates,     // 候補: several records fit; the likeliest is given, all in the note
  NotFound,       // 該当なし
  AddressFilled,  // 住所を補完: no address; filled from the code
  UnknownCode,    // 不明な郵便番号: a code the data does not hold, and no address
  Blank,          // a row with no field at all: passed through, not judged
};
constexpr int kVerdictCount = 8;

// The Japanese word written into the list (UTF-8); "" for Blank.
const char* VerdictWord(Verdict verdict);
// True when a person must look at the row.
bool NeedsPerson(Verdict verdict);

// What the postal data says about a code given in a row.
struct CodeFacts {
  std::string digits;                 // the 7 digits read, "" when none could be read
  std::string asWritten;              // the field as typed (UTF-8), for the note
  bool zerosAdded = false;            // 5 or 6 digits written: the leading zeros put back
  std::vector<uint32_t> areaRecords;  // the area records of that code
  std::string orgName;                // an organisation's own code: its name (UTF-8), else ""
  bool orgInAddressTown = false;      // that organisation lies in the town the address names
  std::string ownerText;              // the code's town or organisation as a phrase (UTF-8), "" when unknown
};

struct RowFacts {
  bool hasAddress = false;
  AddressAnswer answer;                  // when hasAddress
  std::vector<std::string> answerCodes;  // the code of each answer record, in order
  std::vector<std::string> answerTexts;  // "NNN-NNNN 住所" of each (UTF-8), for the note
  // Each answer record is a municipality's record for the towns it does
  // not list (以下に掲載がない場合).
  std::vector<bool> answerCatchAll;
  bool hasCode = false;
  CodeFacts code;
};

struct Judgement {
  Verdict verdict = Verdict::NotFound;
  std::string code;             // the 7 digits written into 郵便番号（結果）, "" for none
  int64_t record = -1;          // the answer record whose address is written, -1 for none
  bool addressFromCode = false; // the address comes from the code's own records
  std::string note;             // 備考 (UTF-8)
};

Judgement Judge(const RowFacts& facts);

// Whether an answer decides one code: one record, or several records of one
// code where the address names a town of them; never a name that is no town.
// The list filler and the barcode of an address both take a code only then.
bool Decided(const AddressAnswer& a, const address::TownIndex& index);

}  // namespace brevanto::lists
