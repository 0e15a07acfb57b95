#include "boot/uninstall.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/records.h"
#include "common/routines.h"
#include "platform/bgi.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/graphics/panel.h"
#include "toolkit/windows/message_box.h"

void (*uninstall_progress_drawn)(int blocks) = nullptr;

namespace {

constexpr int kBarBlocks = 10;

// The progress line with `blocks` of the ten blocks filled: each block takes
// the place of two blanks.
void show_progress(int blocks) {
  char text[64];
  std::strcpy(text, "    正在卸载中『");
  for (int i = 0; i < kBarBlocks; ++i) std::strcat(text, i < blocks ? "■" : "  ");
  std::strcat(text, "』");
  const std::int16_t cx = pc::getmaxx() / 2;
  const std::int16_t cy = pc::getmaxy() / 2;
  font_printf(cx - 173, cy + 172, 1, "%s", text);
  if (uninstall_progress_drawn != nullptr) uninstall_progress_drawn(blocks);
}

// A live file of the Windows folder and the backup that replaces it (none for
// classes.dat), with what the restore did to it.
struct LiveFile {
  const char* live;
  const char* backup;
  unsigned live_attrib = 0;
  unsigned backup_attrib = 0;
  bool backup_present = false;
  char aside[13] = {};   // the name it was moved to; "" while in place
  bool restored = false; // the backup now stands under the live name
};

// In the order the live files are moved aside.
LiveFile files[] = {
    {"system.dat", "vudsys"}, {"user.dat", "vuduser"},   {"win.ini", "vudwin"},
    {"system.ini", "vudini"}, {"protocol.ini", "vudpro"}, {"classes.dat", nullptr},
};
constexpr int kFileCount = sizeof files / sizeof files[0];
// The order in which the backups are renamed to their live names.
constexpr int kRestoreOrder[] = {4, 1, 0, 2, 3};

bool exists(const char* name) { return file_exists(name) != 0; }

// A name for a file moved aside: it begins with vud, so vud*.* takes it, and
// its extension keeps it apart from every stored name and backup.
bool free_aside_name(char (&name)[13]) {
  for (int n = 0; n < 1000; ++n) {
    std::snprintf(name, sizeof name, "vudkeep.%03d", n);
    if (!exists(name)) return true;
  }
  name[0] = '\0';
  return false;
}

void move_aside(LiveFile& f) {
  if (f.restored || f.aside[0] != '\0' || !exists(f.live)) return;
  unsigned attrib = 0;
  if (pc::_dos_getfileattr(f.live, &attrib) == 0) f.live_attrib = attrib;
  clear_file_attributes(f.live);
  char name[13];
  if (free_aside_name(name) && pc::rename(f.live, name) == 0) {
    std::memcpy(f.aside, name, sizeof name);
  } else {
    pc::_dos_setfileattr(f.live, f.live_attrib);
  }
}

// One restore attempt; true when the four required live files stand.
bool restore_attempt() {
  show_progress(1);
  for (LiveFile& f : files) move_aside(f);
  show_progress(2);
  for (int i : kRestoreOrder) {
    LiveFile& f = files[i];
    if (!f.restored && exists(f.backup) && pc::rename(f.backup, f.live) == 0) f.restored = true;
  }
  // Every backup there must stand under its live name: a live file left in
  // place, or a backup left over, would be lost with vud*.*.
  for (const LiveFile& f : files)
    if (f.backup != nullptr && f.backup_present && !f.restored) return false;
  return exists("user.dat") && exists("system.dat") && exists("win.ini") && exists("system.ini");
}

// Puts every backup and every live file back under its own name with its
// attributes, newest change first.
void undo_restore() {
  for (int k = static_cast<int>(sizeof kRestoreOrder / sizeof kRestoreOrder[0]) - 1; k >= 0; --k) {
    LiveFile& f = files[kRestoreOrder[k]];
    if (f.restored && pc::rename(f.live, f.backup) == 0) f.restored = false;
  }
  for (int i = kFileCount - 1; i >= 0; --i) {
    LiveFile& f = files[i];
    if (f.aside[0] != '\0' && !exists(f.live) && pc::rename(f.aside, f.live) == 0) {
      f.aside[0] = '\0';
      pc::_dos_setfileattr(f.live, f.live_attrib);
    }
  }
  for (LiveFile& f : files)
    if (f.backup != nullptr && f.backup_present && exists(f.backup)) pc::_dos_setfileattr(f.backup, f.backup_attrib);
}

void reset_files() {
  for (LiveFile& f : files) {
    f.live_attrib = f.backup_attrib = 0;
    f.backup_present = false;
    f.aside[0] = '\0';
    f.restored = false;
  }
}

void run_command(const char* command) { pc::system(command); }

// Deletes W followed by two pieces.
void delete_in_windows(const char* folder, const char* name) {
  if (build_path(windows_folder(), folder, name) != 1) return;
  char path[kPathBufferSize];
  std::memcpy(path, path_buffer, sizeof path);
  delete_path(path);
}

// Copies a kept start file back when it is there; true when it was kept.
bool copy_back(bool kept, const char* kept_path, const char* second, const char* third) {
  if (!kept) return false;
  clear_file_attributes(kept_path);
  if (build_copy_command(kept_path, second, third) == 1) run_command(copy_command);
  return true;
}

}  // namespace

void uninstall_product() {
  const char* w = windows_folder();
  if (build_path(w, "\\command", "\\deltree.exe") != 1 || !exists(path_buffer)) {
    message_box("警 告", "Vornale系统文件丢失,请运行SETUP程序修复后!!!", 1, 14, 9);
    quit_to_dos();
  }
  if (message_box("警 告", "卸载之后将恢复到VORNALE安装之前的系统,所建系统将全丢失,要反安装吗???", 1, 14, 9) == 0)
    return;
  message_box("留 言", "如有任何故障,请与本公司联系,谢谢你的使用!", 1, 14, 9);

  const std::int16_t cx = pc::getmaxx() / 2;
  const std::int16_t cy = pc::getmaxy() / 2;
  draw_panel(PanelSpec{static_cast<std::int16_t>(cx - 200), static_cast<std::int16_t>(cy + 150),
                       static_cast<std::int16_t>(cx + 200), static_cast<std::int16_t>(cy + 230), 7, 7,
                       PANEL_RAISED, 0});
  show_progress(0);
  change_drive_and_dir(w, w);

  reset_files();
  for (LiveFile& f : files) {
    if (f.backup == nullptr || !exists(f.backup)) continue;
    f.backup_present = true;
    unsigned attrib = 0;
    if (pc::_dos_getfileattr(f.backup, &attrib) == 0) f.backup_attrib = attrib;
  }
  for (const char* backup : {"vuduser", "vudsys", "vudini", "vudwin", "vudpro", kClassesStem})
    clear_file_attributes(backup);
  for (const char* backup : {"vuduser", "vudsys", "vudwin", "vudini"}) {
    if (!exists(backup)) {
      message_box("操作失败", "备份文件丢失!!!", 1, 14, 9);
      return;
    }
  }

  bool restored = false;
  for (int attempt = 0; attempt < kRestoreAttempts && !restored; ++attempt) restored = restore_attempt();
  if (!restored) {
    undo_restore();
    message_box("操作失败", "系统文件无法恢复,已放回原来的文件!!!", 1, 14, 9);
    return;
  }
  show_progress(4);

  // What was kept is known before the install folder goes.
  const bool kept_config = exists("c:\\kobatre\\config.sys");
  const bool kept_autoexec = exists("c:\\kobatre\\autoexec.bat");
  const bool kept_dosstart = exists("c:\\kobatre\\dosstart.bat");

  delete_path("vud*.*");
  clear_file_attributes("c:\\msdos.sys");
  run_command("copy c:\\kobatre\\msdos.sys c:\\>nul");
  hide_file("c:\\msdos.sys");
  copy_back(kept_config, "c:\\kobatre\\config.sys", " c:\\", "");
  if (kept_autoexec) clear_file_attributes("c:\\autoexec.bat");
  copy_back(kept_autoexec, "c:\\kobatre\\autoexec.bat", " c:\\", "");
  copy_back(kept_dosstart, "c:\\kobatre\\dosstart.bat", " ", w);
  show_progress(5);

  delete_in_windows("\\desktop", "\\vornal~1.pif");
  delete_in_windows("\\desktop", "\\vornal~2.pif");
  delete_path(kInstallFolder);
  show_progress(6);

  if (!kept_autoexec) delete_path("c:\\autoexec.bat");
  show_progress(9);

  delete_in_windows("\\system", "\\sharedll.dll");
  show_progress(10);

  pc::clearviewport();
  pc::REGS regs{};
  pc::int86(0x18, &regs, &regs);
}
