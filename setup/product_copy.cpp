#include "setup/product_copy.h"

#include <cstring>
#include <initializer_list>

#include "common/records.h"
#include "platform/bgi.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "setup/setup_main.h"
#include "setup/whole_files.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/panel.h"
#include "toolkit/windows/message_box.h"

char xcopy_command[kCommandBufferSize];

namespace {

constexpr std::int16_t kTroughWidth = 360;
constexpr std::int16_t kStepPixels = 6;
constexpr int kStepMs = 100;

std::int16_t remaining = kTroughWidth;  // of the trough, still to be covered by the bar


std::int16_t cx() { return static_cast<std::int16_t>(pc::getmaxx() / 2); }
std::int16_t cy() { return static_cast<std::int16_t>(pc::getmaxy() / 2); }
std::int16_t at(int base, int offset) { return static_cast<std::int16_t>(base + offset); }

void draw_bar() {
  const std::int16_t x = cx(), y = cy();
  draw_panel({at(x, -178), at(y, 168), at(x, 180 - remaining), at(y, 202), 7, 7, PANEL_RAISED, 0});
  font_printf(at(x, -56), at(y, 177), 1, "正在安装,请稍候");
}

// Appends text to out (size bytes, out holding len characters); false, with
// nothing appended, when it is longer than cut or would not fit.
bool append(char* out, std::size_t size, std::size_t& len, const char* text, std::size_t cut) {
  const std::size_t n = std::strlen(text);
  if (n > cut || n >= size - len) return false;
  std::memcpy(out + len, text, n + 1);
  len += n;
  return true;
}

// The four backups the uninstall cannot do without.
bool backups_present() {
  for (const char* stem : {"vuduser", "vudsys", "vudwin", "vudini"})
    if (!file_exists(stem)) return false;
  return true;
}

void copy_if_built(int built) {
  if (built) pc::system(copy_command);
}

// A missing source folder makes xcopy copy nothing, and the installation
// goes on.
void copy_folder(const char* source, const char* destination, const char* digit) {
  if (build_xcopy_command(source, destination, digit)) pc::system(xcopy_command);
}

// The live system files and their backups, in the order they are copied;
// protocol.ini last, and only when it is there.
struct Backup {
  const char* live;
  const char* piece;  // the live name and the blank that ends the copy's first piece
  const char* stem;
};
constexpr Backup kBackups[] = {{"user.dat", "user.dat ", "vuduser"},
                               {"system.dat", "system.dat ", "vudsys"},
                               {"system.ini", "system.ini ", "vudini"},
                               {"win.ini", "win.ini ", "vudwin"},
                               {"protocol.ini", "protocol.ini ", "vudpro"}};
constexpr int kBackupCount = sizeof kBackups / sizeof kBackups[0];

// The pre-install backups of the live system files, in the Windows folder as
// the current folder; the live files are left with their attributes cleared.
// A backup already there with its live file's size, left by an installation
// cut off after it, is not taken again.
bool take_backups() {
  for (int attempt = 0; attempt < kBackupAttempts; ++attempt) {
    for (const Backup& b : kBackups) clear_file_attributes(b.live);
    for (int i = 0; i < kBackupCount; ++i) {
      const Backup& b = kBackups[i];
      if (i == kBackupCount - 1 && !file_exists(b.live)) continue;  // protocol.ini is optional
      if (same_size(b.live, b.stem)) continue;
      clear_file_attributes(b.stem);
      copy_if_built(build_copy_command(b.piece, b.stem, ""));
    }
    if (backups_present()) return true;
  }
  return false;
}

// What was there before this run, so that a run that gives up removes only
// what it made: the install folder, the initial system's files and the
// backups in the Windows folder.
// Until noted, everything counts as there before.
struct Before {
  bool install_folder = true;
  bool initial[kSystemFileCount] = {true, true, true, true, true};
  bool backup[kSystemFileCount] = {true, true, true, true, true};
} before;

bool exists(const char* path) {
  unsigned attributes = 0;
  return pc::_dos_getfileattr(path, &attributes) == 0;
}

// Runs f on the path in the Windows folder of each system file's stem with
// the suffix (none for the backups) and the flag kept for it.
template <typename F>
void each_windows_file(const char* suffix, bool (&flags)[kSystemFileCount], F f) {
  for (int i = 0; i < kSystemFileCount; ++i)
    if (build_path(windows_folder(), "\\", kSystemFiles[i].stem) && std::strlen(path_buffer) + 1 < kPathBufferSize) {
      std::strcat(path_buffer, suffix);
      f(path_buffer, flags[i]);
    }
}

void note_what_is_there() {
  before.install_folder = exists(kInstallFolder);
  each_windows_file(kTemplateDigit, before.initial, [](const char* path, bool& was) { was = exists(path); });
  each_windows_file("", before.backup, [](const char* path, bool& was) { was = exists(path); });
}

}  // namespace

void give_up_installation(const char* text) {
  mouse_init();
  message_box("操作失败", text, 1, 14, 9);
  // The next start of the installer then installs afresh.
  if (!before.install_folder) delete_path(kInstallFolder);
  const auto drop_if_new = [](const char* path, bool& was) {
    if (!was && exists(path)) delete_path(path);
  };
  each_windows_file(kTemplateDigit, before.initial, drop_if_new);
  each_windows_file("", before.backup, drop_if_new);
  quit_to_dos();
}

int product_in_place() {
  for (const char* name : kProductFiles) {
    if (!build_path(kInstallFolder, "\\", name) || !same_size(name, path_buffer)) return 0;
  }
  return 1;
}

int build_xcopy_command(const char* source, const char* destination, const char* digit) {
  xcopy_command[0] = '\0';
  const char* folder = windows_folder();
  if (!source || !*source || !destination || !digit || !*folder) return 0;
  std::size_t len = 0;
  const std::size_t size = sizeof xcopy_command;
  const std::size_t whole = size;
  const bool ok = append(xcopy_command, size, len, folder, whole) &&
                  append(xcopy_command, size, len, "\\command\\xcopy ", whole) &&
                  append(xcopy_command, size, len, source, 28) &&
                  append(xcopy_command, size, len, " c:\\kobatre\\win98", whole) &&
                  append(xcopy_command, size, len, digit, 3) &&
                  append(xcopy_command, size, len, "\\", whole) &&
                  append(xcopy_command, size, len, destination, 28) &&
                  append(xcopy_command, size, len, "/i/e/y>nul", whole);
  if (!ok) xcopy_command[0] = '\0';
  return ok ? 1 : 0;
}

void draw_progress_frame() {
  const std::int16_t x = cx(), y = cy();
  remaining = kTroughWidth;
  draw_panel({at(x, -200), at(y, 150), at(x, 200), at(y, 230), 7, 7, PANEL_RAISED, 0});
  draw_panel({at(x, -180), at(y, 165), at(x, 180), at(y, 205), 7, 15, PANEL_SUNKEN, 0});
  print_at(at(x, -180), at(y, 210), 1, "0%%");
  print_at(x, at(y, 210), 1, "50%%");
  print_at(at(x, 165), at(y, 210), 1, "100%%");
}

void progress_steps(int count) {
  for (int i = 0; i < count; ++i) {
    remaining = static_cast<std::int16_t>(remaining > kStepPixels ? remaining - kStepPixels : 0);
    pc::delay(kStepMs);
    draw_bar();
  }
}

void copy_product_and_snapshot_system() {
  const char* folder = windows_folder();
  note_what_is_there();
  draw_progress_frame();

  pc::mkdir(kInstallFolder);
  for (const char* name : kProductFiles) copy_if_built(build_copy_command(name, " c:\\kobatre", ""));
  // The manager's shortcut first: in each folder it is the first long name
  // made, VORNAL~1.PIF, which the uninstall deletes by that alias.
  for (const char* name : kShortcutFiles) {
    char first[40];
    std::size_t len = 0;
    first[0] = '\0';
    if (append(first, sizeof first, len, name, 30) && append(first, sizeof first, len, " ", 1))
      copy_if_built(build_copy_command(first, "c:\\kobatre", ""));
  }
  if (!product_in_place()) give_up_installation("程序文件复制失败,安装没有完成!!!");
  font_open("c:\\kobatre\\");
  progress_steps(5);

  struct InitialFile {
    const char* source;
    const char* destination;
  };
  constexpr InitialFile kInitial[] = {{"datai.cab ", "\\vuduser0"}, {"datai1.cab ", "\\vudsys0"},
                                      {"datai2.cab ", "\\vudini0"}, {"datai3.cab ", "\\vudwin0"},
                                      {"datai5.cab ", "\\vudpro0"}};
  for (const InitialFile& f : kInitial) copy_if_built(build_copy_command(f.source, folder, f.destination));
  progress_steps(10);

  copy_folder("win980 ", "", "0");
  progress_steps(5);

  change_drive_and_dir(folder, folder);
  if (!take_backups()) give_up_installation("系统文件无法备份,安装没有完成!!!");
  progress_steps(10);

  copy_folder("startm~1", "vudstar", "1");
  progress_steps(5);
  copy_folder("desktop", "vuddes", "1");
  copy_folder("sendto", "sendto", "1");
  progress_steps(5);
  copy_folder("recent", "vudrec", "1");
  progress_steps(5);
  copy_folder("favori~1", "vudfav", "1");
  progress_steps(10);
  copy_folder("applic~1", "vudapp", "1");
  progress_steps(5);

  const int built = build_xcopy_command("mydocu~1", "vudmyd", "1");
  pc::system("cd\\");
  if (built) pc::system(xcopy_command);
}
