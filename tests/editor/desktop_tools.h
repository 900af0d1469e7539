#pragma once
// Stand-ins for the desktop's cache tools, first on PATH, so a test never depends on (or
// waits for) the machine's own.

#include <string>

#include "services/fake_tool.h"
#include "test_folders.h"

namespace quintaro::testing_support {

struct FakeDesktopTools {
  TempFolder folder;
  FakeTool mime{folder.path(), "update-mime-database"};
  FakeTool desktop{folder.path(), "update-desktop-database"};
  ScopedEnv path{"PATH", mime.program().parent_path().string() + ":" + desktop.program().parent_path().string() +
                             ":/usr/bin:/bin"};
};

}  // namespace quintaro::testing_support
