#include "setup/start_files.h"

#include <cstring>

#include "common/routines.h"
#include "platform/dos.h"
#include "setup/whole_files.h"
#include "toolkit/graphics/file_checks.h"

namespace {

// A start file: where Windows reads it, where its kept copy lies, and the
// text that shows the hook in it (null: its hook is its absence).
struct StartFile {
  char path[kPathBufferSize];
  const char* kept;
  const char* hook;
};

// The lines the installation appends to MSDOS.SYS.
constexpr char kBootLines[] = "\r\nbootdelay=0\r\nlogo=0\r\n";

enum { kDosstart, kMsdos, kAutoexec, kConfig, kStartFileCount };

// The start files in the order they are kept; DOSSTART.BAT has no path when
// the Windows folder is too long for it.
void start_files(StartFile (&out)[kStartFileCount]) {
  out[kDosstart] = {{}, "c:\\kobatre\\dosstart.bat", nullptr};
  if (build_path(windows_folder(), "\\dosstart.bat", "")) std::memcpy(out[kDosstart].path, path_buffer, kPathBufferSize);
  out[kMsdos] = {"c:\\msdos.sys", "c:\\kobatre\\msdos.sys", kBootLines + 2};
  out[kAutoexec] = {"c:\\autoexec.bat", "c:\\kobatre\\autoexec.bat", "\\kobatre\\kobatre.exe"};
  out[kConfig] = {"c:\\config.sys", "c:\\kobatre\\config.sys", nullptr};
}

bool present(const StartFile& f) { return f.path[0] && file_exists(f.path); }
bool hooked(const StartFile& f) { return f.hook && file_holds(f.path, f.hook); }

// Deletes a start file whose bytes its kept copy holds.
void drop_if_kept(const StartFile& f) {
  if (present(f) && same_bytes(f.path, f.kept)) delete_path(f.path);
}

}  // namespace

int keep_start_files() {
  StartFile files[kStartFileCount];
  start_files(files);
  unsigned attributes[kStartFileCount] = {};
  bool cleared[kStartFileCount] = {};
  for (int i = 0; i < kStartFileCount; ++i) {
    const StartFile& f = files[i];
    if (!present(f) || hooked(f) || file_size(f.kept) > 0) continue;
    pc::_dos_getfileattr(f.path, &attributes[i]);
    cleared[i] = true;
    clear_file_attributes(f.path);
    if (build_copy_command(f.path, " c:\\kobatre", "")) pc::system(copy_command);
    if (same_size(f.path, f.kept)) continue;
    for (int j = 0; j <= i; ++j)
      if (cleared[j])
        pc::_dos_setfileattr(files[j].path, attributes[j] & (pc::FA_RDONLY | pc::FA_HIDDEN | pc::FA_SYSTEM | pc::FA_ARCH));
    return 0;
  }
  return 1;
}

void hook_start_files() {
  StartFile files[kStartFileCount];
  start_files(files);
  drop_if_kept(files[kDosstart]);

  const StartFile& msdos = files[kMsdos];
  if (!hooked(msdos)) {
    clear_file_attributes(msdos.path);
    // One write: the lines are there whole or not at all.
    if (pc::Stream* out = pc::fopen(msdos.path, "ab")) {
      pc::fputs(kBootLines, out);
      pc::fclose(out);
    }
  }
  hide_file(msdos.path);

  // The new AUTOEXEC.BAT is written whole before the old one goes, then
  // renamed into its place.
  const StartFile& autoexec = files[kAutoexec];
  if (write_scratch_file(kHookedAutoexec, sizeof kHookedAutoexec - 1)) {
    if (present(autoexec)) delete_path(autoexec.path);
    move_scratch_file(autoexec.path);
    pc::_dos_setfileattr(autoexec.path, pc::FA_HIDDEN | pc::FA_SYSTEM);
  }
  drop_if_kept(files[kConfig]);
}
