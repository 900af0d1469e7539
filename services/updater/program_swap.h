#pragma once
// At start the editor swaps in a program build that the last close downloaded (updater.h)
// and restarts itself. The swap never leaves the program missing: the downloaded build is
// checked again against the signed version file kept beside it, the program is
// hard-linked to "_old", the new build is renamed over the program (one atomic step),
// NewVersionStatus becomes nvUpdated and the program is started again without arguments
// in a session of its own. When that start fails, "_old" is renamed back. An "_old" left
// from the last swap is deleted first.

#include "services/updater/update_setup.h"

namespace quintaro {

enum class TStartUpdate {
  Continue,         // nothing was swapped in: go on starting
  EndForRestart,    // the updated program is starting: end this one at once
};

// Never throws; what fails is logged and leaves the program as it was.
TStartUpdate UpdateExeVersion(const TUpdateSetup& setup);

}  // namespace quintaro
