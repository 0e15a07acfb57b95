#include "boot/uninstall.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "boot/uninstall_restore.h"
#include "boot/uninstall_start_files.h"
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

bool exists(const char* name) { return file_exists(name) != 0; }

// Deletes W followed by two pieces.
void delete_in_windows(const char* folder, const char* name) {
  if (build_path(windows_folder(), folder, name) != 1) return;
  char path[kPathBufferSize];
  std::memcpy(path, path_buffer, sizeof path);
  delete_path(path);
}

// The box when a kept start file did not go back; C:\KOBATRE still holds it.
void start_file_failed(int which) {
  char text[96];
  std::snprintf(text, sizeof text, "启动文件%s未能恢复,卸载已中止,原文件仍在C:\\KOBATRE!!!", start_file_name(which));
  message_box("操作失败", text, 1, 14, 9);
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

  if (!backups_there()) {
    message_box("操作失败", "备份文件丢失!!!", 1, 14, 9);
    return;
  }

  bool restored = false;
  for (int attempt = 0; attempt < kRestoreAttempts && !restored; ++attempt) {
    show_progress(1);
    const bool aside = move_live_files_aside();
    show_progress(2);
    restored = aside && rename_backups_live();
  }
  if (!restored) {
    message_box("操作失败",
                undo_restore() ? "系统文件无法恢复,已放回原来的文件!!!"
                               : "系统文件无法恢复,原来的文件未能全部放回,请重新卸载!!!",
                1, 14, 9);
    return;
  }
  show_progress(4);

  delete_path("vud*.*");
  // Every kept start file is checked beside its place before anything in
  // the install folder goes.
  const int not_staged = stage_start_files();
  if (not_staged != kStartFileCount) {
    start_file_failed(not_staged);
    return;
  }
  for (const int which : {kMsdosSys, kConfigSys, kDosstartBat}) {
    if (!place_start_file(which)) {
      start_file_failed(which);
      return;
    }
  }
  show_progress(5);

  // What the boot program does not need to run the uninstall again goes
  // while it still starts: then a cut after AUTOEXEC.BAT no longer starts it
  // leaves only the rest of the install folder.
  delete_in_windows("\\desktop", "\\vornal~1.pif");
  delete_in_windows("\\desktop", "\\vornal~2.pif");
  delete_in_windows("\\system", "\\sharedll.dll");
  delete_path("c:\\kobatre\\win98?");
  delete_path("c:\\kobatre\\kobat.*");
  delete_path("c:\\kobatre\\*.pif");
  show_progress(6);

  if (start_file_kept(kAutoexecBat)) {
    if (!place_start_file(kAutoexecBat)) {
      start_file_failed(kAutoexecBat);
      return;
    }
  } else {
    delete_path("c:\\autoexec.bat");
  }
  show_progress(9);

  delete_path(kInstallFolder);
  show_progress(10);

  pc::clearviewport();
  pc::REGS regs{};
  pc::int86(0x18, &regs, &regs);
}
