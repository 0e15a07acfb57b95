/*
 * Checks the registry set-up from its parts up to the whole run on the installed drive. The script
 * text, the escaping of a typed path and the import command lines are compared byte for byte;
 * after that, scripted keys answer the path dialogs while the set-up writes a script, imports it
 * into the live or stored hives and updates the header of the system list. Results are read back
 * from the hives, the header, the captured commands and the leftover files. The machine's input,
 * its transcript, the Windows folder and program_files_path are shared state, so a test with
 * several rounds resets what its next round depends on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "boot/registry_setup.h"
#include "tests/boot/menus_fixture.h"

namespace boot_test {
namespace {

// The first-start script with P = C:\\Program Files.
const std::string kFirstStart =
    "REGEDIT4\r\n"
    "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders]\r\n"
    "\"Personal\"=\"C:\\\\KOBATRE\\\\WIN981\\\\VUDMYD\"\r\n"
    "\"Favorites\"=\"C:\\\\KOBATRE\\\\WIN981\\\\VUDFAV\"\r\n"
    "\"Desktop\"=\"C:\\\\KOBATRE\\\\WIN981\\\\VUDDES\"\r\n"
    "\"Start Menu\"=\"C:\\\\KOBATRE\\\\WIN981\\\\VUDSTAR\"\r\n"
    "\"Programs\"=\"C:\\\\KOBATRE\\\\WIN981\\\\VUDSTAR\\\\Programs\"\r\n"
    "\"Startup\"=\"C:\\\\KOBATRE\\\\WIN981\\\\VUDSTAR\\\\Programs\\\\启动\"\r\n"
    "\"Recent\"=\"C:\\\\KOBATRE\\\\WIN981\\\\VUDREC\"\r\n"
    "\"AppData\"=\"C:\\\\KOBATRE\\\\WIN981\\\\VUDAPP\"\r\n"
    "\"SendTo\"=\"C:\\\\KOBATRE\\\\WIN981\\\\SENDTO\"\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\r\n"
    "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\r\n"
    "\"ProgramFilesPath\"=\"C:\\\\Program Files\"\r\n";

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: a quote becomes backslash and quote, and the new quote is skipped. The
// searched text must not be empty, as an empty one is found at every position and the loop would
// not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Lines 1, 12, 13 and 14 of a script.
std::string path_change_lines(const std::string& script) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < script.size();) {
    // Each line keeps its CRLF. The script has to end in CRLF too: without one, npos + 2 wraps
    // round to 1 and the loop would go back to the start of the text.
    std::size_t end = script.find("\r\n", at) + 2;
    lines.push_back(script.substr(at, end - at));
    at = end;
  }
  return lines.at(0) + lines.at(11) + lines.at(12) + lines.at(13);
}

using RegistrySetup = BootDrive;

TEST_F(RegistrySetup, ScriptFormsAreWrittenByteForByteOverAnyLeftover) {
  struct Case {
    RegScriptForm form;
    const char* folder;
    std::string expected;
  } cases[] = {
      {RegScriptForm::FirstStart, "WIN981", kFirstStart},
      {RegScriptForm::NewSystem, "win983", replaced(kFirstStart, "WIN981", "win983")},
      {RegScriptForm::PathChange, "unused", path_change_lines(kFirstStart)},
  };
  for (const Case& c : cases) {
    // The leftover is longer than any of the scripts, so writing over it without cutting the file
    // to its new length would leave a tail of old text.
    write("C:\\VUDTEMP.REG", std::string(3000, 'x') + "\r\n\"old\"=\"line\"\r\n");
    // The path is handed over with its backslashes already doubled; the writer puts it into the
    // script as it is.
    ASSERT_EQ(write_reg_script(c.form, c.folder, "C:\\\\Program Files"), 1);
    EXPECT_EQ(read("C:\\VUDTEMP.REG"), c.expected) << c.folder;
  }
}

TEST_F(RegistrySetup, TypedPathIsEscapedForARegeditString) {
  struct Case {
    std::string typed;
    std::string escaped;
  } cases[] = {
      {"C:\\Program Files", "C:\\\\Program Files"},
      {"D:\\a\"b\"", "D:\\\\a\\\"b\\\""},
      {"", ""},
      {std::string(24, '\\'), std::string(48, '\\')},
      {std::string(24, '"'), replaced(std::string(24, '"'), "\"", "\\\"")},
      {"D:\\游戏", "D:\\\\游戏"},
  };
  for (const Case& c : cases) {
    char out[kEscapedPathSize];
    // Filled with # so that a missing terminator shows up as extra characters in the comparison.
    // The longest results here have 48 characters, 24 typed ones doubled, and need 49 bytes with
    // the terminator.
    std::memset(out, '#', sizeof out);
    escape_reg_path(c.typed.c_str(), out);
    EXPECT_EQ(std::string(out), c.escaped) << c.typed;
  }
}

TEST_F(RegistrySetup, ImportCommandLinesNameTheWindowsFolderAndTheSystemDigit) {
  char live[kLiveImportSize];
  char stored[kStoredImportSize];
  ASSERT_EQ(build_live_import(live), 1);
  EXPECT_STREQ(live, "C:\\WINDOWS\\regedit vudtemp.reg >nul");
  ASSERT_EQ(build_stored_import(3, stored), 1);
  EXPECT_STREQ(stored, "C:\\WINDOWS\\regedit /l:C:\\WINDOWS\\vudsys3 /r:C:\\WINDOWS\\vuduser3 vudtemp.reg >nul");

  // The longest folder the boot program takes still fits the stored command.
  ASSERT_EQ(take_windows_folder("C:\\ABCDEF\\GH"), 1);
  ASSERT_EQ(build_stored_import(9, stored), 1);
  EXPECT_STREQ(stored,
               "C:\\ABCDEF\\GH\\regedit /l:C:\\ABCDEF\\GH\\vudsys9 /r:C:\\ABCDEF\\GH\\vuduser9 vudtemp.reg >nul");
  // Without a folder, or for a number that is no digit, nothing is built.
  EXPECT_EQ(build_stored_import(0, stored), 0);
  // A refused number also empties the buffer, which held the command for system 9 until then, so
  // no stale command can be run from it.
  EXPECT_STREQ(stored, "");
  take_windows_folder("");
  EXPECT_EQ(build_live_import(live), 0);
  EXPECT_STREQ(live, "");
  // Without a Windows folder the import fails with no command run and no script left on the drive.
  EXPECT_EQ(import_reg_script(RegScriptForm::FirstStart, "WIN981", "C:\\x", 0), 0);
  EXPECT_TRUE(commands().empty());
  EXPECT_EQ(read("C:\\VUDTEMP.REG"), "<missing>");
}

TEST_F(RegistrySetup, FirstStartAsksForWindows98AndImportsIntoTheLiveHives) {
  set_header(0, "3");
  const std::string system3_before = read("C:\\WINDOWS\\VUDSYS3");
  // Esc after typing brings the dialog back with its initial text, so the
  // second Enter accepts "D:\Windows98".
  script("text abc\nkey esc\nkey enter\n");
  pc::Stream* list = pc::fopen(kSystemListPath, "r+b");
  ASSERT_NE(list, nullptr);
  SystemListHeader h;
  ASSERT_EQ(read_system_list_header(list, h), 1);
  set_up_registries(list, h);
  // The header takes 48 bytes, so the stream is left at the first list entry.
  EXPECT_EQ(pc::ftell(list), 48);
  pc::fclose(list);
  EXPECT_TRUE(script_spent());

  EXPECT_STREQ(path_dialog_title, "Windows98系统的程序文件夹");
  EXPECT_STREQ(program_files_path, "D:\\Windows98");
  // The first start makes system 1 current, both in the caller's header and in the one read back.
  // The pending 3 stays, since this run imports into the live hives only and leaves system 3 for
  // later.
  EXPECT_EQ(h.current_system, 1);
  EXPECT_EQ(header().current_system, 1);
  EXPECT_STREQ(header().pending_setup, "3");
  const std::vector<std::string> ran = commands();
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_NE(ran[0].find(" C:\\WINDOWS\\regedit vudtemp.reg >nul"), std::string::npos) << ran[0];
  EXPECT_EQ(read("C:\\VUDTEMP.REG"), "<missing>");
  EXPECT_EQ(value("C:\\WINDOWS\\USER.DAT", kShellKey, "Startup"), "C:\\KOBATRE\\WIN981\\VUDSTAR\\Programs\\启动");
  EXPECT_EQ(value("C:\\WINDOWS\\USER.DAT", kShellKey, "SendTo"), "C:\\KOBATRE\\WIN981\\SENDTO");
  EXPECT_EQ(value("C:\\WINDOWS\\SYSTEM.DAT", kVersionKey, "ProgramFilesDir"), "D:\\Windows98");
  EXPECT_EQ(value("C:\\WINDOWS\\SYSTEM.DAT", kVersionKey, "ProgramFilesPath"), "D:\\Windows98");
  EXPECT_EQ(read("C:\\WINDOWS\\VUDSYS3"), system3_before);
}

// Runs the set-up on win_str as the drive holds it, with the script given.
void set_up_with(const std::string& keys) {
  std::string error;
  // A failed ASSERT in this helper returns from the helper only; the calling test still runs its
  // own checks.
  ASSERT_TRUE(pc::machine().input.parse(keys, error)) << error;
  pc::Stream* list = pc::fopen(kSystemListPath, "r+b");
  ASSERT_NE(list, nullptr);
  SystemListHeader h;
  ASSERT_EQ(read_system_list_header(list, h), 1);
  set_up_registries(list, h);
  EXPECT_EQ(pc::ftell(list), 48);
  pc::fclose(list);
  // Spent input shows that the expected dialogs really opened: with one dialog fewer, its keys
  // would be left over.
  EXPECT_TRUE(pc::machine().input.spent());
}

TEST_F(RegistrySetup, PendingSystemsAreSetUpInListOrderIntoTheirStoredHives) {
  // Digits 2 and 3 name the last two entries, positions 2 and 3: the first
  // dialog offers D:\办公 and is taken as it is, the second gets a new path.
  set_header(1, "23");
  const std::string live_user = read("C:\\WINDOWS\\USER.DAT");
  const std::string live_system = read("C:\\WINDOWS\\SYSTEM.DAT");
  // Eight backspaces clear the eight characters of D:\GAMES before the new path is typed.
  set_up_with("key enter\nkey backspace backspace backspace backspace backspace backspace backspace backspace\n"
              "text E:\\Play\nkey enter\n");

  // Both dialogs use the same title buffer, so it holds the title of the last one, system 3.
  EXPECT_STREQ(path_dialog_title, "GAMES系统的程序文件夹");
  const std::vector<std::string> ran = commands();
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_NE(ran[0].find(" C:\\WINDOWS\\regedit /l:C:\\WINDOWS\\vudsys2 /r:C:\\WINDOWS\\vuduser2 vudtemp.reg >nul"),
            std::string::npos)
      << ran[0];
  EXPECT_NE(ran[1].find(" C:\\WINDOWS\\regedit /l:C:\\WINDOWS\\vudsys3 /r:C:\\WINDOWS\\vuduser3 vudtemp.reg >nul"),
            std::string::npos)
      << ran[1];
  EXPECT_EQ(value("C:\\WINDOWS\\VUDSYS2", kVersionKey, "ProgramFilesDir"), "D:\\办公");
  EXPECT_EQ(value("C:\\WINDOWS\\VUDSYS3", kVersionKey, "ProgramFilesDir"), "E:\\Play");
  EXPECT_EQ(value("C:\\WINDOWS\\VUDSYS3", kVersionKey, "ProgramFilesPath"), "E:\\Play");
  EXPECT_EQ(value("C:\\WINDOWS\\VUDUSER3", kShellKey, "Personal"), "C:\\KOBATRE\\win983\\VUDMYD");
  EXPECT_EQ(value("C:\\WINDOWS\\VUDUSER3", kShellKey, "Startup"), "C:\\KOBATRE\\win983\\VUDSTAR\\Programs\\启动");
  EXPECT_EQ(value("C:\\WINDOWS\\VUDUSER2", kShellKey, "Desktop"), "C:\\KOBATRE\\win982\\VUDDES");
  // The stored files keep their attributes; the live hives are not touched.
  std::uint8_t attr = 0;
  ASSERT_EQ(fs().get_attr("C:\\WINDOWS\\VUDSYS3", attr), 0);
  // 7 is read-only (1), hidden (2) and system (4) together.
  EXPECT_EQ(attr & 7, 7);
  EXPECT_EQ(read("C:\\WINDOWS\\USER.DAT"), live_user);
  EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.DAT"), live_system);
  EXPECT_EQ(read("C:\\VUDTEMP.REG"), "<missing>");
  const SystemListHeader after = header();
  EXPECT_EQ(after.current_system, 1);
  // Both bytes are checked, because a string comparison would stop at the first NUL and miss a
  // digit left behind it.
  EXPECT_EQ(after.pending_setup[0], 0);
  EXPECT_EQ(after.pending_setup[1], 0);
}

// A digit is cleared, and current_system set, only once its import ran; a
// leftover script is replaced whatever its attributes.
TEST_F(RegistrySetup, ASetUpCountsAsDoneOnlyWhenItsImportRan) {
  struct Case {
    const char* what;
    int current;
    const char* pending;
    std::string keys;
    // A plain function pointer, so the preparations capture nothing and work through static
    // members of the fixture. A folder made under the script's name keeps the script from being
    // written.
    void (*prepare)();
    int current_after;
    const char* pending_after;
    const char* system3_folder;  // Personal of VUDUSER3 afterwards; null: as before
  } cases[] = {
      {"a read-only leftover script", 1, "3", "key enter\n",
       [] {
         InstalledMachine::write("C:\\VUDTEMP.REG", "\"old\"=\"line\"\r\n");
         ASSERT_EQ(fs().set_attr("C:\\VUDTEMP.REG", 7), 0);
       },
       1, "", "C:\\KOBATRE\\win983\\VUDMYD"},
      {"a script that cannot be written", 1, "3", "key enter\n",
       [] { ASSERT_EQ(fs().make_dir("C:\\VUDTEMP.REG"), 0); }, 1, "3", nullptr},
      {"the first start, no script", 0, "3", "key enter\n",
       [] { ASSERT_EQ(fs().make_dir("C:\\VUDTEMP.REG"), 0); }, 0, "3", nullptr},
      {"the second of two without its hives", 1, "23", "key enter\nkey enter\n",
       [] {
         // The attributes go first, since DOS refuses to delete a read-only file.
         ASSERT_EQ(fs().set_attr("C:\\WINDOWS\\VUDSYS3", 0), 0);
         ASSERT_EQ(fs().remove_file("C:\\WINDOWS\\VUDSYS3"), 0);
       },
       1, "3", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_header(c.current, c.pending);
    c.prepare();
    const std::string live_user = read("C:\\WINDOWS\\USER.DAT");
    const std::string system3_before = value("C:\\WINDOWS\\VUDUSER3", kShellKey, "Personal");
    set_up_with(c.keys);
    EXPECT_EQ(header().current_system, c.current_after);
    // With 23 pending and the hives of system 3 incomplete, the finished 2 is taken out and the 3
    // moves to the front, so the field reads 3.
    EXPECT_STREQ(header().pending_setup, c.pending_after);
    EXPECT_EQ(value("C:\\WINDOWS\\VUDUSER3", kShellKey, "Personal"),
              c.system3_folder ? c.system3_folder : system3_before);
    if (c.current == 0) {
      EXPECT_EQ(read("C:\\WINDOWS\\USER.DAT"), live_user);
    }
    // The failure of the second system does not undo the first, whose import had already run.
    if (std::string(c.pending) == "23") {
      EXPECT_EQ(value("C:\\WINDOWS\\VUDUSER2", kShellKey, "Personal"), "C:\\KOBATRE\\win982\\VUDMYD");
    }
    // No copy of a hive outlives the set-up.
    for (const char* copy : {"VUDSYS3.BAK", "VUDUSER3.BAK", "LIVESYS.BAK", "LIVEUSER.BAK", "HIVE.NEW"})
      EXPECT_FALSE(exists(std::string("C:\\KOBATRE\\") + copy)) << copy;
    // A case can leave a folder in the script's place or a hive missing, so the next one gets a
    // new drive. The last SetUp is matched by the TearDown that gtest runs itself.
    TearDown();
    SetUp();
  }
}

// The header written back after a set-up: a pending byte that names no
// system is cleared; every other byte stays as the file holds it, a
// system_count out of range and the background path's last byte included.
TEST_F(RegistrySetup, HeaderWriteClearsWhatNamesNoSystemAndKeepsTheRest) {
  struct Case {
    const char* pending;  // as stored
    std::string keys;
  } cases[] = {
      {"0", ""},
      {"x", ""},
      // Of four digits for three entries the first is before the first entry.
      {"3023", "key enter\nkey enter\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pending);
    std::string list = read(kSystemListPath);
    list[1] = 7;  // system_count 0x0107: out of range, read as the 3 entries there
    list[2] = 1;
    list[32] = 'Z';
    // The pending field fills bytes 33 to 47, the end of the header.
    std::memset(&list[33], 0, 15);
    std::memcpy(&list[33], c.pending, std::strlen(c.pending));
    list[46] = 'q';  // after the first NUL: no meaning, left alone
    write(kSystemListPath, list);
    // The digits belong to the last entries of the list, so 3023 stands for positions 0 to 3.
    // Position 0 has no entry and the digit 0 names no system, which leaves two dialogs for the
    // two Enters.
    set_up_with(c.keys);
    std::string expected = list;
    // Only the bytes of the pending digits become zero; the q behind them has to survive.
    std::memset(&expected[33], 0, std::strlen(c.pending));
    EXPECT_EQ(read(kSystemListPath), expected);
  }
}

TEST_F(RegistrySetup, StoredHiveHoldsTheTypedPathAsTyped) {
  struct Case {
    std::string keys;  // typed after clearing D:\GAMES
    std::string stored;
  } cases[] = {
      {"", ""},
      {"text E:\\\"Q\"\n", "E:\\\"Q\""},
      {"text " + std::string(24, '\\') + "\n", std::string(24, '\\')},
      {"text F:\\123456789012345678901234567\n", "F:\\123456789012345678901"},
  };
  for (const Case& c : cases) {
    set_header(1, "3");
    // Emptied in each round so that the command count below covers this round's import alone.
    pc::machine().transcript.clear_captured();
    set_up_with(std::string("key backspace backspace backspace backspace backspace backspace backspace backspace\n") +
                c.keys + "key enter\n");
    EXPECT_STREQ(program_files_path, c.stored.c_str());
    EXPECT_EQ(value("C:\\WINDOWS\\VUDSYS3", kVersionKey, "ProgramFilesDir"), c.stored) << c.keys;
    EXPECT_EQ(value("C:\\WINDOWS\\VUDSYS3", kVersionKey, "ProgramFilesPath"), c.stored) << c.keys;
    EXPECT_EQ(commands().size(), 1u);
    EXPECT_STREQ(header().pending_setup, "");
  }
}

TEST_F(RegistrySetup, PathDialogModesEndAsAsked) {
  // The dialog is (139, 159)-(499, 319); Cancel of mode 1 stands at (206, 115)
  // inside it, where mode 0 has no button.
  struct Case {
    std::int16_t mode;
    const char* keys;
    std::int16_t result;
    const char* buffer;
  } cases[] = {
      {1, "text X\nkey enter\n", 1, "D:\\GAMESX"},
      {1, "text X\nkey esc\n", 0, "untouched"},
      {1, "click 385 282\n", 0, "untouched"},
      {0, "click 385 282\ntext Y\nkey enter\n", 1, "D:\\GAMESY"},
      {0, "text Z\nkey esc\nkey enter\n", 1, "D:\\GAMES"},
  };
  for (const Case& c : cases) {
    // The marker shows whether the dialog wrote its result. The proposal D:\GAMES comes from the
    // system name and not from this buffer, so typing X gives D:\GAMESX.
    std::strcpy(program_files_path, "untouched");
    script(c.keys);
    EXPECT_EQ(ask_program_files_path("GAMES", c.mode) != 0, c.result != 0) << c.keys;
    // In mode 0, Esc brings the proposal back and keeps the dialog open; had it closed the dialog,
    // the Enter after it would be left in the script.
    EXPECT_TRUE(script_spent()) << c.keys;
    EXPECT_STREQ(program_files_path, c.buffer) << c.keys;
  }
}

}  // namespace
}  // namespace boot_test
