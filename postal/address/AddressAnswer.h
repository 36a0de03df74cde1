// What reading a written address found. Plain data: the callers (the
// command-line program, the window, the filling of a list) word it in
// their own language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brevanto {

struct AddressAnswer {
  enum class Kind {
    None,            // no record holds it
    Exact,           // every named part of the address is accounted for, and one record holds it: records[0]
    Candidates,      // the address does not say enough: every candidate, the likeliest first
    DigitalAddress,  // Japan Post's digital address, resolved only by its online service
  };
  // Why an answer is candidates rather than exact.
  enum class Reason {
    None,
    UnknownTown,       // a name after the municipality is no town of it: `leftOver`
    NoTown,            // the address names no town, and the municipality has towns
    BlockNeeded,       // the town's records split it by block numbers (or floors) the address does not give
    SeveralPlaces,     // the names fit more than one municipality or town
  };
  Kind kind = Kind::None;
  std::vector<uint32_t> records;  // area record numbers
  Reason reason = Reason::None;
  std::string leftOver;  // CP932, folded: the part no record accounts for (UnknownTown)
  // A town of the data was named: the records before the municipality's
  // own (the towns it does not list) are that town's, not towns whose
  // names merely begin alike.
  bool townNamed = false;
  // An address written with a municipality that a merger has since ended:
  // its name as written then, what it is part of now (both CP932, the
  // prefecture first) and the day of the change ("2010-03-23"). Empty when
  // the address is not an old one.
  std::string formerMunicipality;
  std::string currentMunicipality;
  std::string mergedOn;
};

// English words for a reason, for the command-line program ("" for None).
const char* ReasonText(AddressAnswer::Reason reason);

}  // namespace brevanto
