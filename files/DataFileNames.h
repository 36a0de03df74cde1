// The names of the program's data files, which the layouts look for and the
// store loads and writes.
#pragma once

namespace brevanto {

extern const char* const kAreaFileName;  // "KadrelA.txt"
extern const char* const kOrgFileName;   // "KadrelO.txt"
extern const char* const kDateFileName;  // "KadrelD.txt"
// The readings of each data file's records, line for line.
extern const char* const kAreaReadingsFileName;  // "KadrelAR.txt"
extern const char* const kOrgReadingsFileName;   // "KadrelOR.txt"
// The index of the area records' towns, made from the area data file.
extern const char* const kAreaTownsFileName;  // "KadrelAT.bin"
// The names an update's downloads are kept under while they last (as
// temporary files "." + name + ".XXXXXX"): an import removes what a killed
// update left, as the next update does.
extern const char* const kAreaDownloadName;  // "utf_ken_all.zip"
extern const char* const kOrgDownloadName;   // "jigyosyo.zip"

}  // namespace brevanto
