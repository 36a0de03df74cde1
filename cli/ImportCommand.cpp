// brevanto-cli import.
#include "Commands.h"

namespace brevanto::cli {

int RunImport(const Args&) { return Fail("import is not built yet"); }

}  // namespace brevanto::cli
