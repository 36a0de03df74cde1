// The names of the program's data files.
#include "files/DataFileNames.h"

namespace brevanto {

const char* const kAreaFileName = "KadrelA.txt";
const char* const kOrgFileName = "KadrelO.txt";
const char* const kDateFileName = "KadrelD.txt";
const char* const kAreaReadingsFileName = "KadrelAR.txt";
const char* const kOrgReadingsFileName = "KadrelOR.txt";
const char* const kAreaTownsFileName = "KadrelAT.bin";
const char* const kAreaDownloadName = "utf_ken_all.zip";
const char* const kOrgDownloadName = "jigyosyo.zip";

}  // namespace brevanto
