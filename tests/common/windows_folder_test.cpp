// The check of the Windows folder, per program.
#include <gtest/gtest.h>

#include <string>

#include "common/windows_folder.h"

namespace {

TEST(WindowsFolder, CheckTable) {
  struct Case {
    const char* folder;
    int boot, tools;  // the boot program; the management program and the installer
  } cases[] = {
      {"C:\\WINDOWS", 1, 1},
      {"d:\\win98", 1, 1},
      {"C:\\WIN98.SE", 1, 1},
      {"C:\\A\\B_~1", 1, 1},
      {"C:\\WINDOWS\\", 0, 0},          // trailing backslash
      {"C:\\", 0, 0},                   // no folder
      {"C:WINDOWS", 0, 0},              // no backslash
      {"WINDOWS", 0, 0},
      {"1:\\WINDOWS", 0, 0},
      {"C:\\MY WIN", 0, 0},             // blank
      {"C:\\WIN&DIR", 0, 0},
      {"C:\\W>NUL", 0, 0},
      {"C:\\W|X", 0, 0},
      {"C:\\W^X", 0, 0},
      {"C:\\W%X%", 0, 0},
      {"C:\\W\"X", 0, 0},
      {"C:\\W*", 0, 0},                 // wildcard
      {"C:\\W;X", 0, 0},
      {"C:\\WINDOWSXX", 0, 0},          // 9-character name
      {"C:\\WIN.ABCD", 0, 0},           // 4-character extension
      {"C:\\WIN.", 0, 0},
      {"C:\\.\\WIN", 0, 0},
      {"C:\\A\\\\B", 0, 0},
      {"C:\\WIN\xB0\xA1", 0, 0},        // not plain ASCII
      {"C:\\ABCDEFG.I", 1, 1},          // 12 characters
      {"C:\\ABCDEFGH.I", 0, 1},         // 13
      {"C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH", 0, 1},   // 29
      {"C:\\ABCDEFGH\\ABCDEFGH\\ABCDEF.GH", 0, 0},  // 30
      {"", 0, 0},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(check_windows_folder(k.folder, Program::Boot), k.boot) << k.folder;
    EXPECT_EQ(check_windows_folder(k.folder, Program::Manager), k.tools) << k.folder;
    EXPECT_EQ(check_windows_folder(k.folder, Program::Installer), k.tools) << k.folder;
  }
  EXPECT_EQ(check_windows_folder(nullptr, Program::Manager), 0);
}

}  // namespace
