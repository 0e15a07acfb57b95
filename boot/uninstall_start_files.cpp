#include "boot/uninstall_start_files.h"

#include <cstdint>

#include "common/routines.h"
#include "platform/dos.h"
#include "toolkit/graphics/file_checks.h"

namespace {

struct KeptFile {
  const char* name;    // as messages give it
  const char* kept;    // the installer's copy
  const char* place;   // where it goes back
  const char* staged;  // the checked copy next to its place
  unsigned attrib;     // its attributes there
};

constexpr KeptFile kKept[kStartFileCount] = {
    {"MSDOS.SYS", "c:\\kobatre\\msdos.sys", "c:\\msdos.sys", "c:\\msdos.vud",
     pc::FA_RDONLY | pc::FA_HIDDEN | pc::FA_SYSTEM},
    {"CONFIG.SYS", "c:\\kobatre\\config.sys", "c:\\config.sys", "c:\\config.vud", 0},
    {"DOSSTART.BAT", "c:\\kobatre\\dosstart.bat", "dosstart.bat", "dosstart.vud", 0},
    {"AUTOEXEC.BAT", "c:\\kobatre\\autoexec.bat", "c:\\autoexec.bat", "c:\\autoexec.vud", 0},
};

// The size of a file (hidden and system ones too); -1 when it is not there.
long size_of(const char* path) {
  pc::ffblk found{};
  if (pc::findfirst(path, &found, pc::FA_HIDDEN | pc::FA_SYSTEM) != 0) return -1;
  return static_cast<long>(found.ff_fsize);
}

// A file of the kept copy's size stands at path.
bool holds_kept(const KeptFile& f, const char* path) {
  const long size = size_of(path);
  return size >= 0 && size == size_of(f.kept);
}

// Copies the kept file to path (a file there loses its attributes first, so
// that the copy may replace it).
void copy_kept(const KeptFile& f, const char* path) {
  clear_file_attributes(path);
  if (build_copy_command(f.kept, " ", path) == 1) pc::system(copy_command);
}

}  // namespace

bool start_file_kept(int which) { return file_exists(kKept[which].kept) != 0; }

const char* start_file_name(int which) { return kKept[which].name; }

int stage_start_files() {
  for (int i = 0; i < kStartFileCount; ++i) {
    const KeptFile& f = kKept[i];
    if (!start_file_kept(i)) continue;
    copy_kept(f, f.staged);
    if (!holds_kept(f, f.staged)) return i;
  }
  return kStartFileCount;
}

bool place_start_file(int which) {
  const KeptFile& f = kKept[which];
  if (!start_file_kept(which)) return true;
  if (holds_kept(f, f.staged)) {
    if (size_of(f.place) >= 0) delete_path(f.place);
    if (size_of(f.place) < 0) pc::rename(f.staged, f.place);
  }
  // When the checked copy could not take the place, the kept file is copied
  // straight there.
  if (!holds_kept(f, f.place)) {
    copy_kept(f, f.place);
    if (size_of(f.staged) >= 0) delete_path(f.staged);
  }
  if (!holds_kept(f, f.place)) return false;
  if (f.attrib != 0) pc::_dos_setfileattr(f.place, f.attrib);
  return true;
}
