/*
 * Deletes the folder and the stored files of one system number, tracking in a single flag whether
 * everything is gone. The folder goes first, then the files, and the flag decides whether the last
 * stored file may go too.
 */
#include "manager/system_files.h"

#include <cstdio>

#include "common/records.h"
#include "common/routines.h"
#include "platform/dos.h"

namespace {

// The middles of the stored names, vudsys last.
constexpr const char* kStoredMiddles[] = {"user", "win", "ini", "pro", "cla", "sys"};

bool present(const char* path) {
  unsigned attr = 0;
  return pc::_dos_getfileattr(path, &attr) == 0;
}

}  // namespace

int delete_system_files(int number) {
  char digit[2];
  if (!system_digit_text(number, digit)) return 0;
  bool gone = change_drive_and_dir("C:", kInstallFolder) != 0;
  if (gone) {
    delete_path("win98", digit, "");
    char folder[24];
    std::snprintf(folder, sizeof folder, "%s\\win98%s", kInstallFolder, digit);
    // Success is judged by looking for the folder afterwards, not by a result of delete_path.
    gone = !present(folder);
  }
  if (!change_drive_and_dir(windows_folder(), windows_folder())) return 0;
  for (const char* middle : kStoredMiddles) {
    // vudsys stays, and the number in use, while anything else is left.
    if (middle == kStoredMiddles[5] && !gone) break;
    delete_path("vud", digit, middle);
    char stored[16];
    std::snprintf(stored, sizeof stored, "vud%s%s", middle, digit);
    if (present(stored)) gone = false;
  }
  return gone ? 1 : 0;
}
