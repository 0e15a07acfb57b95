/*
 * Checks that the installer runs under a suitable Windows, then repairs or installs, depending on
 * whether kobatre.exe is already in the install folder. setup_main stores the Windows folder
 * first, because the later steps build their paths from it. Commands and paths pass through the
 * shared buffers copy_command and path_buffer, so each result must be used or saved before the
 * next build. Both branches end the program themselves.
 */
#include "setup/setup_main.h"

#include <cstring>

#include "common/routines.h"
#include "platform/dos.h"
#include "setup/admin_account.h"
#include "setup/product_copy.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/graphics/graphics_init.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/memory/bmp.h"
#include "toolkit/windows/message_box.h"

namespace {

// One Windows DOS tool: the path tested, the folder made for it (null for
// none), and the copies from the medium that put it in place.
struct DosTool {
  const char* tested;
  const char* folder;
  struct Copy {
    const char* source;
    // An unused second slot has a null source, which place_dos_tools skips.
    const char* destination;
  } copies[2];
};
// Each source ends in a blank because the pieces are joined without a separator: "data3.cab ", the
// Windows folder and "\regedit.exe" form one command.
constexpr DosTool kDosTools[] = {
    {"\\regedit.exe", nullptr, {{"data3.cab ", "\\regedit.exe"}, {nullptr, nullptr}}},
    {"\\command\\deltree.exe", "\\command", {{"data2.cab ", "\\command\\deltree.exe"}, {nullptr, nullptr}}},
    {"\\command\\xcopy.exe",
     "\\command",
     {{"data.cab ", "\\command\\xcopy.exe"}, {"data1.cab ", "\\command\\xcopy32.mod"}}},
};

const char* const kAutoexecPath = "c:\\autoexec.bat";
const char* const kConfigPath = "c:\\config.sys";
const char* const kMsdosPath = "c:\\msdos.sys";

void run_copy(const char* first, const char* second, const char* third) {
  if (build_copy_command(first, second, third)) pc::system(copy_command);
}

// The kept copy of a start file in the install folder.
void keep_start_file(const char* path) {
  // DOS copy passes over hidden and system files. The original keeps its cleared attributes, which
  // append_boot_settings needs to open msdos.sys.
  clear_file_attributes(path);
  run_copy(path, " c:\\kobatre", "");
}

void copy_product_files() {
  for (const char* name : kProductFiles) run_copy(name, " c:\\kobatre", "");
}

[[noreturn]] void repair() {
  // Esc gives 0 and leaves before the repair has changed a file.
  if (message_box("修复提示", "您要修复VORNALE吗??按确认开始,按Esc键退出", 1, 14, 9) == 0) quit_to_dos();
  place_dos_tools();
  copy_product_files();
  // write_autoexec appends, so without this deletion each repair would add its two lines again.
  delete_path(kAutoexecPath);
  write_autoexec();
  message_box("修复完成", "Vornale修复成功!!", 1, 14, 9);
  quit_to_dos();
}

void append_boot_settings() {
  pc::Stream* out = pc::fopen(kMsdosPath, "a");
  if (!out) return;
  // Ends a last line that lacks its newline, so that bootdelay starts on a line of its own.
  pc::fputs("\n", out);
  pc::fputs("bootdelay=0\n", out);
  pc::fputs("logo=0\n", out);
  pc::fclose(out);
}

[[noreturn]] void install() {
  const char* folder = windows_folder();
  // Must come first: the snapshot run from ask_admin_account calls xcopy from the Windows folder,
  // and the tools are copied while the medium is still the current folder.
  place_dos_tools();
  ask_admin_account();

  if (build_path(folder, "\\dosstart.bat", "")) {
    char dosstart[kPathBufferSize];
    // A private copy, because path_buffer is overwritten by the next build_path.
    std::memcpy(dosstart, path_buffer, sizeof dosstart);
    keep_start_file(dosstart);
    delete_path(dosstart);
  }

  keep_start_file(kMsdosPath);
  append_boot_settings();
  hide_file(kMsdosPath);

  pc::_dos_setfileattr(kInstallFolder, pc::FA_RDONLY | pc::FA_HIDDEN);

  // The names hidden below are relative, and the snapshot left the root of the drive current.
  change_drive_and_dir(folder, folder);
  for (const SystemFileName& f : kSystemFiles) {
    hide_suffixed_file(f.stem, kTemplateDigit);
    hide_file(f.stem);  // the pre-install backup
  }

  keep_start_file(kAutoexecPath);
  keep_start_file(kConfigPath);
  delete_path(kAutoexecPath);
  delete_path(kConfigPath);
  write_autoexec();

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
    // path_buffer holds the tested path only until the next build, so the test comes before the
    // folder is made. A tool already present is left alone.
    if (!build_path(folder, tool.tested, "") || file_exists(path_buffer)) continue;
    if (tool.folder && build_path(folder, tool.folder, "")) pc::mkdir(path_buffer);
    for (const DosTool::Copy& c : tool.copies)
      if (c.source) run_copy(c.source, folder, c.destination);
  }
}

void write_autoexec() {
  pc::Stream* out = pc::fopen(kAutoexecPath, "a");
  if (out) {
    pc::fputs("@echo off\n", out);
    pc::fputs("@c:\\kobatre\\kobatre.exe >nul\n", out);
    pc::fclose(out);
  }
  // Set after closing, since the attributes would hinder opening the file.
  pc::_dos_setfileattr(kAutoexecPath, pc::FA_HIDDEN | pc::FA_SYSTEM);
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
  // Windows Me keeps part of its registry in classes.dat, a file the backups do not cover.
  if (build_path(windows_folder(), "\\classes.dat", "") && file_exists(path_buffer)) {
    pc::puts("请确定您的系统是Windows 9X才能安装!!!");
    quit_to_dos();
  }
  init_graphics(0);
  show_bmp("vud.bmp", 0, 0);
  mouse_init();
  if (file_exists("c:\\kobatre\\kobatre.exe")) repair();
  install();
}
