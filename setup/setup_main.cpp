#include "setup/setup_main.h"

#include <cstring>
#include <initializer_list>

#include "common/routines.h"
#include "platform/dos.h"
#include "setup/admin_account.h"
#include "setup/product_copy.h"
#include "setup/start_files.h"
#include "setup/whole_files.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/graphics/graphics_init.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/memory/bmp.h"
#include "toolkit/windows/message_box.h"

namespace {

// One Windows DOS tool: the folder made for it (null for none), and the
// copies from the medium that put its files in place.
struct DosTool {
  const char* folder;
  struct Copy {
    const char* source;
    // An unused second slot has a null source, which place_dos_tools skips.
    const char* destination;
  } copies[2];
};
constexpr DosTool kDosTools[] = {
    {nullptr, {{"data3.cab ", "\\regedit.exe"}, {nullptr, nullptr}}},
    {"\\command", {{"data2.cab ", "\\command\\deltree.exe"}, {nullptr, nullptr}}},
    {"\\command", {{"data.cab ", "\\command\\xcopy.exe"}, {"data1.cab ", "\\command\\xcopy32.mod"}}},
};

void run_copy(const char* first, const char* second, const char* third) {
  if (build_copy_command(first, second, third)) pc::system(copy_command);
}

// An installation, whole or cut off after its data files: the install folder
// holds win_str, user or a kept start file. Program files alone are what an
// installation cut off earlier left, which a new installation copies again.
bool installation_present() {
  for (const char* name : {"c:\\kobatre\\win_str", "c:\\kobatre\\user", "c:\\kobatre\\msdos.sys",
                           "c:\\kobatre\\autoexec.bat", "c:\\kobatre\\config.sys", "c:\\kobatre\\dosstart.bat"})
    if (file_exists(name)) return true;
  return false;
}

// The install folder read-only and hidden; the initial system's files and
// the pre-install backups read-only, hidden and system, as stored files are.
void protect_installed_files() {
  pc::_dos_setfileattr(kInstallFolder, pc::FA_RDONLY | pc::FA_HIDDEN);
  const char* folder = windows_folder();
  change_drive_and_dir(folder, folder);
  for (const SystemFileName& f : kSystemFiles) {
    hide_suffixed_file(f.stem, kTemplateDigit);
    hide_file(f.stem);
  }
}

[[noreturn]] void fail(const char* title, const char* text) {
  mouse_init();
  message_box(title, text, 1, 14, 9);
  quit_to_dos();
}

// Puts the DOS tools and the product files back, and finishes an
// installation cut off after its data files: the first system list when
// user is there without it, the start files kept and hooked.
[[noreturn]] void repair() {
  if (message_box("修复提示", "您要修复VORNALE吗??按确认开始,按Esc键退出", 1, 14, 9) == 0) quit_to_dos();
  place_dos_tools();
  for (const char* name : kProductFiles) run_copy(name, " c:\\kobatre", "");
  if (!product_in_place()) fail("修复失败", "程序文件复制失败,启动文件没有改动!!!");
  // The account without the list: the installation was cut off between them.
  if (file_exists(kAccountPath) && !file_exists(kSystemListPath)) write_first_system_list();
  if (!keep_start_files()) fail("修复失败", "启动文件备份失败,启动文件没有改动!!!");
  hook_start_files();
  protect_installed_files();
  message_box("修复完成", "Vornale修复成功!!", 1, 14, 9);
  quit_to_dos();
}

[[noreturn]] void install() {
  const char* folder = windows_folder();
  // Must come first: the snapshot run from ask_admin_account calls xcopy from the Windows folder,
  // and the tools are copied while the medium is still the current folder.
  place_dos_tools();
  ask_admin_account();

  if (!keep_start_files()) fail("操作失败", "启动文件备份失败,安装没有完成!!!");
  hook_start_files();
  protect_installed_files();

  // DOS keeps the current drive and folder after a child shell ends, so these two commands hold
  // for the relative names in the loop.
  pc::system("c:");
  pc::system("cd\\kobatre");
  // Both to the Windows desktop, then both to the first system's desktop,
  // the manager's first (its alias is VORNAL~1.PIF there).
  for (int pass = 0; pass < 2; ++pass) {
    for (const char* name : kShortcutFiles) {
      char first[40];
      const std::size_t n = std::strlen(name);
      // Room is needed for the blank and the NUL: a name of 38 bytes just fits, one of 39 is
      // skipped.
      if (n + 2 > sizeof first) continue;
      std::memcpy(first, name, n);
      first[n] = ' ';
      first[n + 1] = '\0';
      if (pass == 0)
        run_copy(first, folder, "\\desktop");
      else
        run_copy(first, "win981", "\\vuddes");
    }
  }

  // ask_admin_account shut the mouse down before the copying.
  mouse_init();
  message_box("提 示", "安装完成，请立即重启电脑!!!", 1, 14, 9);
  quit_to_dos();
}

}  // namespace

void place_dos_tools() {
  const char* folder = windows_folder();
  for (const DosTool& tool : kDosTools) {
    for (const DosTool::Copy& c : tool.copies) {
      // A file is missing, or empty as a copy cut off before it wrote left
      // it: each one of a tool, so that a cut between xcopy and its module
      // leaves neither missing.
      if (!c.source || !build_path(folder, c.destination, "") || file_size(path_buffer) > 0) continue;
      if (tool.folder && build_path(folder, tool.folder, "")) pc::mkdir(path_buffer);
      run_copy(c.source, folder, c.destination);
    }
  }
}

void setup_main() {
  set_common_program(Program::Installer);
  const char* windir = pc::getenv("windir");
  if (!windir) {
    pc::puts("This program must be run under Win32");
    quit_to_dos();
  }
  if (!take_windows_folder(windir)) {
    pc::puts("Windows 文件夹的名称太长(超过29个字符)或不能使用,无法安装!!!");
    quit_to_dos();
  }
  if (build_path(windows_folder(), "\\classes.dat", "") && file_exists(path_buffer)) {
    pc::puts("请确定您的系统是Windows 9X才能安装!!!");
    quit_to_dos();
  }
  init_graphics(0);
  show_bmp("vud.bmp", 0, 0);
  mouse_init();
  if (installation_present()) repair();
  install();
}
