#include "boot/uninstall_restore.h"

#include <initializer_list>

#include "common/records.h"
#include "common/routines.h"
#include "platform/dos.h"
#include "toolkit/graphics/file_checks.h"

namespace {

// A live file of the Windows folder, the backup that replaces it (none for
// classes.dat) and the name it is moved aside to.
struct LiveFile {
  const char* live;
  const char* backup;
  const char* aside;
};

// In the order the live files are moved aside.
constexpr LiveFile kFiles[] = {
    {"system.dat", "vudsys", "vudsys.old"},       {"user.dat", "vuduser", "vuduser.old"},
    {"win.ini", "vudwin", "vudwin.old"},          {"system.ini", "vudini", "vudini.old"},
    {"protocol.ini", "vudpro", "vudpro.old"},     {"classes.dat", nullptr, "vudcla.old"},
};
constexpr int kFileCount = sizeof kFiles / sizeof kFiles[0];
// The order in which the backups are renamed to their live names.
constexpr int kRestoreOrder[] = {4, 1, 0, 2, 3};
constexpr int kRequired = 4;  // user.dat, system.dat, win.ini and system.ini must stand
constexpr int kRequiredFiles[kRequired] = {1, 0, 2, 3};

// Made once no live file stands under its live name.
constexpr const char* kRestoreFlag = "c:\\kobatre\\uninst";

// The backups' attributes as this run found them, and which files lie aside
// by this or an earlier run's doing.
unsigned backup_attrib[kFileCount];
bool aside_ours[kFileCount];

bool exists(const char* name) { return file_exists(name) != 0; }

// A DOS rename that keeps the file's attributes: DOS renames no read-only
// file, so that bit is off for the rename only.
bool move_file(const char* from, const char* to) {
  unsigned attrib = 0;
  if (pc::_dos_getfileattr(from, &attrib) != 0) return false;
  attrib &= pc::FA_RDONLY | pc::FA_HIDDEN | pc::FA_SYSTEM;
  if ((attrib & pc::FA_RDONLY) != 0) pc::_dos_setfileattr(from, attrib & ~pc::FA_RDONLY);
  if (pc::rename(from, to) != 0) {
    if ((attrib & pc::FA_RDONLY) != 0) pc::_dos_setfileattr(from, attrib);
    return false;
  }
  if ((attrib & pc::FA_RDONLY) != 0) pc::_dos_setfileattr(to, attrib);
  return true;
}

}  // namespace

bool backups_there() {
  const bool begun = exists(kRestoreFlag);
  for (int i = 0; i < kFileCount; ++i) {
    const LiveFile& f = kFiles[i];
    backup_attrib[i] = 0;
    if (f.backup != nullptr && pc::_dos_getfileattr(f.backup, &backup_attrib[i]) != 0) backup_attrib[i] = 0;
    aside_ours[i] = exists(f.aside) && (begun || !exists(f.live));
  }
  for (const char* backup : {"vuduser", "vudsys", "vudini", "vudwin", "vudpro", kClassesStem})
    clear_file_attributes(backup);
  // In the order the backups are tested: vuduser, vudsys, vudwin, vudini.
  for (int i : kRequiredFiles)
    if (!exists(kFiles[i].backup) && !(begun && exists(kFiles[i].live))) return false;
  return true;
}

bool move_live_files_aside() {
  if (exists(kRestoreFlag)) return true;
  bool all_aside = true;
  for (int i = 0; i < kFileCount; ++i) {
    const LiveFile& f = kFiles[i];
    if (!exists(f.live)) continue;
    // A file already under the aside name is not this restore's: it stays.
    if (!exists(f.aside) && move_file(f.live, f.aside)) {
      aside_ours[i] = true;
    } else {
      all_aside = false;
    }
  }
  if (!all_aside) return false;
  const int handle = pc::dos_creat(kRestoreFlag, 0);
  if (handle < 0) return false;
  pc::dos_close(handle);
  return true;
}

bool rename_backups_live() {
  bool all_live = true;
  for (int i : kRestoreOrder) {
    const LiveFile& f = kFiles[i];
    if (exists(f.backup) && (exists(f.live) || !move_file(f.backup, f.live))) all_live = false;
  }
  for (int i : kRequiredFiles)
    if (!exists(kFiles[i].live)) all_live = false;
  return all_live;
}

bool undo_restore() {
  // While the flag stands every live file is a backup put back: each goes
  // back to its backup name before the flag goes.
  if (exists(kRestoreFlag)) {
    bool backups_back = true;
    for (int k = static_cast<int>(sizeof kRestoreOrder / sizeof kRestoreOrder[0]) - 1; k >= 0; --k) {
      const LiveFile& f = kFiles[kRestoreOrder[k]];
      if (exists(f.live) && (exists(f.backup) || !move_file(f.live, f.backup))) backups_back = false;
    }
    if (!backups_back || pc::remove(kRestoreFlag) != 0) return false;
  }
  for (int i = kFileCount - 1; i >= 0; --i) {
    const LiveFile& f = kFiles[i];
    if (aside_ours[i] && exists(f.aside) && !exists(f.live) && move_file(f.aside, f.live)) aside_ours[i] = false;
  }
  bool whole = true;
  for (int i = 0; i < kFileCount; ++i) {
    const LiveFile& f = kFiles[i];
    if (f.backup != nullptr && exists(f.backup)) pc::_dos_setfileattr(f.backup, backup_attrib[i]);
    if (aside_ours[i]) whole = false;
  }
  for (int i : kRequiredFiles)
    if (!exists(kFiles[i].live) || !exists(kFiles[i].backup)) whole = false;
  return whole;
}
