#include "boot/registry_setup.h"

#include "boot/hive_backup.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "boot/hive_backup.h"
#include "common/routines.h"
#include "common/system_list.h"
#include "platform/bgi.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/windows/dialog.h"

char program_files_path[kProgramFilesBufferSize] = {};
char path_dialog_title[kPathDialogTitleSize] = {};

namespace {

constexpr int kNameLimit = kNameFieldSize - 1;

// Copies at most limit bytes of text, and a NUL, into out.
void copy_bounded(char* out, const char* text, std::size_t limit) {
  // out needs limit + 1 bytes, as the NUL comes on top of the text; a null text gives an empty
  // string.
  std::size_t n = 0;
  if (text != nullptr) {
    while (n < limit && text[n] != '\0') ++n;
    std::memcpy(out, text, n);
  }
  out[n] = '\0';
}

const char* const kShellFolderKey =
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders]";
const char* const kVersionKey = "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]";

// The nine user shell folders: value name and the path below the system
// folder, backslashes already doubled.
struct ShellFolder {
  const char* name;
  const char* below;
};
constexpr ShellFolder kShellFolders[] = {
    {"Personal", "VUDMYD"},
    {"Favorites", "VUDFAV"},
    {"Desktop", "VUDDES"},
    {"Start Menu", "VUDSTAR"},
    {"Programs", "VUDSTAR\\\\Programs"},
    {"Startup", "VUDSTAR\\\\Programs\\\\启动"},
    {"Recent", "VUDREC"},
    {"AppData", "VUDAPP"},
    {"SendTo", "SENDTO"},
};

// Stops at the first piece that cannot be written and returns 0. The CR LF is spelled out because
// the script is opened in binary mode, where newlines are not translated.
int put_line(pc::Stream* s, const char* a, const char* b = "", const char* c = "", const char* d = "",
             const char* e = "") {
  for (const char* piece : {a, b, c, d, e})
    if (*piece != '\0' && pc::fputs(piece, s) < 0) return 0;
  return pc::fputs("\r\n", s) < 0 ? 0 : 1;
}

}  // namespace

std::int16_t ask_program_files_path(const char* name, std::int16_t mode) {
  char shown_name[kNameFieldSize];
  copy_bounded(shown_name, name, kNameLimit);
  std::snprintf(path_dialog_title, sizeof path_dialog_title, "%s系统的程序文件夹", shown_name);
  char initial[16];
  std::snprintf(initial, sizeof initial, "D:\\%s", shown_name);

  const auto cx = static_cast<std::int16_t>(pc::getmaxx() / 2);
  const auto cy = static_cast<std::int16_t>(pc::getmaxy() / 2);
  // In mode 0 a dialog left without OK leads to another round with a new Dialog and TextField, so
  // a half-typed path is dropped and the initial text returns; in mode 1 the first round is the
  // last.
  for (;;) {
    // Built for each showing: a dialog finds out at its construction whether
    // the screen under it can be kept.
    Dialog path_dialog;
    TextField path_field;
    mouse_set_pos(400, 300);
    mouse_hide();
    path_dialog.set_colours(0, 1, 14);
    path_dialog.open(path_dialog_title, static_cast<std::int16_t>(cx - 180), static_cast<std::int16_t>(cy - 80),
                     static_cast<std::int16_t>(cx + 180), static_cast<std::int16_t>(cy + 80), 1);
    if (!path_dialog.dialog_open) {
      mouse_show();
      return 0;  // nothing can be asked without the screen under the dialog
    }
    path_dialog.set_draggable(0);
    const TextFieldDesc desc{20, 75, kProgramFilesMaxLength + 1, 0, "完整路径:", 0, 0, initial};
    path_field.create(&desc);
    path_field.allow_ime(0);
    path_dialog.add_control(&path_field);
    font_printf(5, 30, 1, "%s", "路径为以后在该系统安装软件时的默认总路径,例:");
    font_printf(5, 50, 1, "%s", "C:\\Program Files,建议文件夹名和该系统名相同");
    path_field.set_focus(1);
    if (mode == 1) {
      path_dialog.add_ok(60, 115);
      path_dialog.add_cancel(206, 115);
    } else {
      path_dialog.add_ok(150, 115);
    }
    mouse_show();
    path_dialog.run();
    if (path_dialog.result() == 1) {
      char typed[TextField::kTextSize] = {};
      path_field.get_text(typed);
      copy_bounded(program_files_path, typed, kProgramFilesMaxLength);
      path_dialog.close();
      return 1;
    }
    path_dialog.close();
    if (mode == 1) return 0;
  }
}

void escape_reg_path(const char* path, char (&out)[kEscapedPathSize]) {
  int o = 0;
  // One byte yields at most two, so 24 bytes fill 48 and the NUL takes the 49th; D:\Games becomes
  // D:\\Games.
  for (int i = 0; path != nullptr && i < kProgramFilesMaxLength && path[i] != '\0'; ++i) {
    if (path[i] == '\\' || path[i] == '"') out[o++] = '\\';
    out[o++] = path[i];
  }
  out[o] = '\0';
}

int write_reg_script(RegScriptForm form, const char* folder, const char* escaped_path) {
  pc::Stream* s = pc::fopen(kRegScriptName, "wb");
  if (s == nullptr) return 0;
  int ok = put_line(s, "REGEDIT4");
  if (form != RegScriptForm::PathChange) {
    ok &= put_line(s, kShellFolderKey);
    for (const ShellFolder& f : kShellFolders) {
      char line[128];
      // For folder win982 the first of these lines is "Personal"="C:\\KOBATRE\\win982\\VUDMYD",
      // with the doubled backslashes that a REGEDIT4 string needs.
      std::snprintf(line, sizeof line, "\"%s\"=\"C:\\\\KOBATRE\\\\%s\\\\%s\"", f.name, folder, f.below);
      ok &= put_line(s, line);
    }
  }
  ok &= put_line(s, kVersionKey);
  ok &= put_line(s, "\"ProgramFilesDir\"=\"", escaped_path, "\"");
  ok &= put_line(s, "\"ProgramFilesPath\"=\"", escaped_path, "\"");
  // Buffered bytes may reach the disk only at the close, so a failing fclose counts as a failed
  // write.
  if (pc::fclose(s) != 0) ok = 0;
  return ok;
}

int build_live_import(char (&command)[kLiveImportSize]) {
  command[0] = '\0';
  const char* w = windows_folder();
  if (*w == '\0') return 0;
  // The fixed text takes 25 characters, so a Windows folder of up to 24 fits beside the NUL;
  // C:\WINDOWS gives a command of 35.
  const int n = std::snprintf(command, sizeof command, "%s\\regedit %s >nul", w, kRegScriptName);
  if (n < 0 || n >= static_cast<int>(sizeof command)) {
    command[0] = '\0';
    return 0;
  }
  return 1;
}

int build_stored_import(int digit, char (&command)[kStoredImportSize]) {
  command[0] = '\0';
  const char* w = windows_folder();
  if (*w == '\0' || !is_system_number(digit)) return 0;
  // The folder goes in three times beside 50 other characters, digits included: C:\WINDOWS makes
  // 80 of the 87 available, and 12 characters is the longest folder that fits.
  const int n = std::snprintf(command, sizeof command, "%s\\regedit /l:%s\\vudsys%d /r:%s\\vuduser%d %s >nul", w,
                              w, digit, w, digit, kRegScriptName);
  if (n < 0 || n >= static_cast<int>(sizeof command)) {
    command[0] = '\0';
    return 0;
  }
  return 1;
}

int import_reg_script(RegScriptForm form, const char* folder, const char* typed_path, int digit) {
  char live[kLiveImportSize];
  char stored[kStoredImportSize];
  const int built = digit == 0 ? build_live_import(live) : build_stored_import(digit, stored);
  if (!built) return 0;
  char escaped[kEscapedPathSize];
  escape_reg_path(typed_path, escaped);
  // A leftover script is replaced whatever its attributes.
  if (file_exists(kRegScriptName)) pc::_dos_setfileattr(kRegScriptName, 0);
  int ran = 0;
  if (write_reg_script(form, folder, escaped)) ran = pc::system(digit == 0 ? live : stored) == 0;
  pc::unlink(kRegScriptName);
  return ran;
}

namespace {

// One set-up: the hives kept, then the script imported into them.
int set_up_one(RegScriptForm form, const char* folder, int digit) {
  return back_up_hives(digit) && import_reg_script(form, folder, program_files_path, digit);
}

}  // namespace

void set_up_registries(pc::Stream* list, SystemListHeader& header) {
  bool done[kPendingSetupSize] = {};
  if (header.current_system == 0) {
    if (ask_program_files_path("Windows98", 0) && set_up_one(RegScriptForm::FirstStart, "WIN981", 0))
      header.current_system = 1;
  } else {
    PendingSetup pending[kPendingSetupSize];
    const int n = pending_setups(header, pending);
    for (int i = 0; i < n; ++i) {
      SystemEntry entry;
      if (!read_system_entry(list, pending[i].position, entry)) break;
      if (!ask_program_files_path(entry.name, 0)) break;
      char folder[8];
      std::snprintf(folder, sizeof folder, "win98%d", pending[i].number);
      // A set-up that did not run stays, with those after it, for the next
      // start.
      if (!set_up_one(RegScriptForm::NewSystem, folder, pending[i].number)) break;
      done[pending[i].index] = true;
    }
  }
  keep_pending_setups(header, done);
  if (write_system_list_fields(list, header, kFieldCurrentSystem | kFieldPendingSetup)) drop_hive_backups();
}
