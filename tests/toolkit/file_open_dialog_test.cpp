// The file-open dialog driven by scripted keys on a temporary C:, its listing
// of a pattern, folder or root, the kind of a name by its attribute byte, and
// floppy drives that do not answer.
#include "toolkit/windows/file_open_dialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "tests/toolkit/dialog_fixture.h"
#include "tests/toolkit/font_fixture.h"
#include "toolkit/font/cclib_font.h"

namespace {

std::vector<std::string> names_of(char** table) {
  std::vector<std::string> out;
  for (int i = 0; i < kFileNameSlots && table[i] != nullptr; ++i) out.emplace_back(table[i]);
  return out;
}

bool table_empty(char** table) {
  return std::all_of(table, table + kFileNameSlots, [](const char* p) { return p == nullptr; });
}

// Drive C: holds
//   ROOT.TXT, folder REPORT
//   DATA\A.TXT, DATA\B.TXT, DATA\C.DOC, DATA\H.TXT (hidden), folder DATA\SUB
//   OLD\A.TXT, OLD\REPORT (a file named as the root's folder)
//   ATTR\ARCH.TXT (20h), ATTR\NOARCH.TXT (00h), ATTR\RO.TXT (21h)
// and the synthetic font in FONT, so that texts on the screen can be read.
class FileDialogTest : public tkd_test::UiMachine {
 protected:
  void SetUp() override {
    UiMachine::SetUp();
    map_temp_drive("kpc-filedlg");
    for (const char* f : {"ROOT.TXT", "DATA/A.TXT", "DATA/B.TXT", "DATA/C.DOC", "DATA/H.TXT", "OLD/A.TXT",
                          "OLD/REPORT", "ATTR/ARCH.TXT", "ATTR/NOARCH.TXT", "ATTR/RO.TXT"})
      write_file(f, "x");
    std::filesystem::create_directories(drive() / "REPORT");
    std::filesystem::create_directories(drive() / "DATA" / "SUB");
    pc::dos::FileSystem& fs = pc::machine().fs;
    ASSERT_EQ(fs.set_attr("C:\\DATA\\H.TXT", pc::FA_HIDDEN | pc::FA_ARCH), 0);
    ASSERT_EQ(fs.set_attr("C:\\ATTR\\NOARCH.TXT", 0), 0);
    ASSERT_EQ(fs.set_attr("C:\\ATTR\\RO.TXT", pc::FA_RDONLY | pc::FA_ARCH), 0);
    const std::vector<std::uint8_t> font = tkf_test::synthetic_font();
    write_file("FONT/clib16j.dot", std::string(font.begin(), font.end()));
    ASSERT_EQ(fs.set_current_drive('C'), 0);
    // The font module rebuilt on this machine, as a program starts it.
    font_shutdown();
    font_startup();
    font_open("C:\\FONT\\");
    ASSERT_EQ(cclib_font.status, CclibFont::kOk);
    cd("C:\\");
    // The module's dialog was built with the test program, before this
    // machine's XMS driver was wired: built anew, as a program's start builds
    // it, its screen save finds the driver.
    std::destroy_at(&file_dialog);
    std::construct_at(&file_dialog);
    prefix_valid = 0;
    folder_prefix[0] = '\0';
  }
  void TearDown() override {
    pc::machine().input.set_shot_sink(nullptr);
    free_file_names(file_names);
    UiMachine::TearDown();
    // The font module as a fresh program has it, not tied to this drive.
    font_shutdown();
    tk_test::fresh_machine();
    font_startup();
  }

  static void cd(const char* dir) { ASSERT_EQ(pc::machine().fs.change_dir(dir), 0); }
  static void on_shot(std::function<void(const std::string&)> f) {
    pc::machine().input.set_shot_sink(std::move(f));
  }

  // Runs the dialog over a 38-byte buffer holding `initial`, with the keys.
  static std::int16_t run_dialog(const std::string& initial, const std::string& keys, std::string& out) {
    char buffer[kFileBufferSize] = {};
    std::strncpy(buffer, initial.c_str(), sizeof buffer - 1);
    script(keys + "\n");
    const std::int16_t result = open_file_dialog("Open", buffer);
    out = buffer;
    return result;
  }

  // Whether the screen shows the GB2312 text in a colour, read through the
  // synthetic font: a character's first row holds its lead byte, its second
  // row its trail byte, in the left eight columns of its 16-pixel cell.
  // The top-left corner of the first place where it is shown; nothing when
  // it is shown nowhere.
  static std::optional<std::pair<int, int>> find_text(const std::string& gb, std::uint8_t colour) {
    const std::vector<std::uint8_t> s = area(0, 0, 639, 479);
    auto byte_at = [&](int x, int y, std::uint8_t b) {
      for (int c = 0; c < 8; ++c)
        if ((s[static_cast<std::size_t>(y * 640 + x + c)] == colour) != (((b >> (7 - c)) & 1) != 0)) return false;
      return true;
    };
    const int chars = static_cast<int>(gb.size() / 2);
    for (int y = 0; y + 1 < 480; ++y)
      for (int x = 0; x + 16 * chars <= 640; ++x) {
        bool all = true;
        for (int i = 0; i < chars && all; ++i)
          all = byte_at(x + 16 * i, y, static_cast<std::uint8_t>(gb[2 * i])) &&
                byte_at(x + 16 * i, y + 1, static_cast<std::uint8_t>(gb[2 * i + 1]));
        if (all) return std::make_pair(x, y);
      }
    return std::nullopt;
  }
  static bool shows(const std::string& gb, std::uint8_t colour) { return find_text(gb, colour).has_value(); }
};

TEST_F(FileDialogTest, EnterInTheFieldOnAPatternFillsTheListWithoutChoosing) {
  bool seen = false;
  on_shot([&](const std::string&) {
    seen = true;
    EXPECT_EQ(file_dialog.dialog_open, 1);
    EXPECT_EQ(dialog_outcome, 0);
    EXPECT_EQ(file_list.count, 2);
    EXPECT_EQ(names_of(file_list.items), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(file_list.focused, 1);
    EXPECT_EQ(file_name_field.focused, 0);
    EXPECT_EQ(file_list.selection(), 1);
    EXPECT_EQ(skip_list_enter, 0) << "the list swallowed the same Enter";
    EXPECT_STREQ(folder_prefix, "C:\\DATA\\");
  });
  std::string out;
  EXPECT_EQ(run_dialog("", "text C:\\DATA\\*.TXT\nkey enter\nshot list.png\nkey esc", out), 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(script_spent());
  EXPECT_TRUE(table_empty(file_names));
  EXPECT_STREQ(folder_prefix, "");
}

TEST_F(FileDialogTest, TheCentredDialogHoldsItsControlsInPlaceAndCanBeDragged) {
  // The dialog, 350 x 240, at ((639 - 350) / 2 - 5, (479 - 240) / 2 - 5); a
  // field's label lies 8 right of and 6 below its corner, a list's title 10
  // and 3, a button's caption 15 and 4.
  constexpr int x = 139, y = 114;
  bool seen = false;
  on_shot([&](const std::string&) {
    seen = true;
    EXPECT_EQ(find_text("文件名", 1), std::make_pair(x + 15 + 8, y + 60 + 6));
    EXPECT_EQ(find_text("文件列表", 1), std::make_pair(x + 15 + 10, y + 110 + 3));
    EXPECT_EQ(find_text("确认", 1), std::make_pair(x + 215 + 15, y + 130 + 4));
    EXPECT_EQ(find_text("取消", 1), std::make_pair(x + 215 + 15, y + 190 + 4));
    std::int16_t dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
    file_dialog.get_rect(&dx1, &dy1, &dx2, &dy2);
    EXPECT_EQ(std::vector<int>({dx1, dy1, dx2, dy2}), std::vector<int>({x, y, x + 350, y + 240}));
  });
  std::string out;
  EXPECT_EQ(run_dialog("C:\\DATA\\*.*", "shot layout.png\nkey esc", out), 0);
  EXPECT_TRUE(seen);

  // Dragged by its title bar, it moves.
  std::vector<int> moved;
  on_shot([&](const std::string&) {
    std::int16_t dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
    file_dialog.get_rect(&dx1, &dy1, &dx2, &dy2);
    moved = {dx1, dy1, dx2, dy2};
  });
  EXPECT_EQ(run_dialog("C:\\DATA\\*.*", "move 250 125\npress\nwait 30\nmove 300 175\nwait 30\nrelease\nwait 30\nshot moved.png\nkey esc", out), 0);
  EXPECT_EQ(moved, std::vector<int>({x + 50, y + 50, x + 400, y + 290}));
}

TEST_F(FileDialogTest, TheResultFollowsWhatWasTypedAndChosen) {
  const struct {
    const char* what;
    const char* cwd;
    const char* initial;
    const char* keys;
    std::int16_t result;
    const char* out;
  } cases[] = {
      {"the exact name of one file", "C:\\DATA", "*.*", "key backspace backspace backspace\ntext A.TXT\nkey enter", 1,
       "A.TXT"},
      {"a name that matches nothing", "C:\\", "", "text NONE.TXT\nkey enter", 1, "NONE.TXT"},
      {"a pattern that matches nothing", "C:\\", "", "text C:\\DATA\\*.XYZ\nkey enter", 1, "C:\\DATA\\*.XYZ"},
      {"a folder that does not exist", "C:\\", "", "text C:\\NOSUCH\\*.*\nkey enter", 1, "C:\\NOSUCH\\*.*"},
      {"an entry after a typed pattern", "C:\\", "", "text C:\\DATA\\*.TXT\nkey enter\nkey down\nkey enter", 1,
       "C:\\DATA\\B.TXT"},
      {"an entry after a typed folder", "C:\\", "", "text DATA\\\nkey enter\nkey down\nkey down\nkey enter", 1,
       "DATA\\C.DOC"},
      // Entries are found in the folder listed, whatever the current folder
      // holds: C:\REPORT is a folder, C:\OLD\REPORT a file.
      {"an entry of the opening listing", "C:\\", "C:\\DATA\\*.TXT", "key tab\nkey enter", 1, "C:\\DATA\\A.TXT"},
      {"an entry of a folder given without its backslash", "C:\\", "C:\\OLD", "key tab\nkey down\nkey enter", 1,
       "C:\\OLD\\REPORT"},
      {"an entry after a folder typed without its backslash", "C:\\", "", "text C:\\DATA\nkey enter\nkey enter", 1,
       "C:\\DATA\\A.TXT"},
      {"an entry after a typed drive", "C:\\DATA", "", "text C:\nkey enter\nkey enter", 1, "C:\\DATA\\A.TXT"},
      {"an entry after a typed parent folder", "C:\\DATA", "", "text ..\nkey enter\nkey enter", 1, "C:\\ROOT.TXT"},
      {"a read-only entry is refused by OK", "C:\\", "", "text C:\\ATTR\\*.*\nkey enter\nkey down down\nkey alt-o\nkey esc",
       0, ""},
      {"a file chosen with OK", "C:\\DATA", "C:\\DATA\\*.TXT", "key tab\nkey down\nkey alt-o", 1, "C:\\DATA\\B.TXT"},
      {"a file chosen with Tab to OK", "C:\\DATA", "C:\\DATA\\*.TXT", "key tab\nkey tab\nkey enter", 1,
       "C:\\DATA\\A.TXT"},
      {"OK on a pattern, then OK on an entry", "C:\\", "",
       "text C:\\DATA\\*.TXT\nkey alt-o\nkey down\nkey alt-o", 1, "C:\\DATA\\B.TXT"},
      {"OK on a pattern of one file", "C:\\", "", "text C:\\DATA\\*.DOC\nkey alt-o", 1, "C:\\DATA\\*.DOC"},
      {"a read-only entry is refused", "C:\\", "", "text C:\\ATTR\\*.*\nkey enter\nkey down down\nkey enter\nkey esc", 0,
       ""},
      {"Enter in an empty list", "C:\\", "*.XYZ", "key tab\nkey enter\nkey esc", 0, "*.XYZ"},
      {"Cancel", "C:\\", "C:\\DATA\\*.*", "key alt-c", 0, "C:\\DATA\\*.*"},
      {"Esc after a listing", "C:\\", "C:\\DATA\\*.*", "key enter\nkey esc", 0, "C:\\DATA\\*.*"},
      {"the close box", "C:\\", "C:\\DATA\\*.*", "click 150 125", 0, "C:\\DATA\\*.*"},
      {"Enter on the close box", "C:\\", "*.*", "key tab\nkey tab\nkey tab\nkey enter", 0, "*.*"},
      {"Enter on Cancel", "C:\\", "*.*", "key tab\nkey tab\nkey tab\nkey tab\nkey enter", 0, "*.*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cd(c.cwd);
    std::string out;
    EXPECT_EQ(run_dialog(c.initial, c.keys, out), c.result);
    EXPECT_EQ(out, c.out);
    EXPECT_TRUE(script_spent());
    EXPECT_EQ(file_dialog.dialog_open, 0);
    EXPECT_TRUE(table_empty(file_names));
    EXPECT_STREQ(folder_prefix, "");
  }
}

TEST_F(FileDialogTest, APatternTypedAfterARefusedEntryStandsOnItsOwn) {
  // RO.TXT (21h) is refused by Enter in the list, which leaves the folder
  // C:\ATTR\ as the prefix of entries; the next typed pattern is listed as
  // typed, and its entry gets the new folder.
  std::string out;
  EXPECT_EQ(run_dialog("", "text C:\\ATTR\\*.*\nkey enter\nkey down down\nkey enter\nkey alt-n\n"
                           "key backspace backspace backspace backspace backspace backspace\n"
                           "key backspace backspace backspace backspace backspace\n"
                           "text C:\\DATA\\*.DOC\nkey enter\nkey enter",
                       out),
            1);
  EXPECT_EQ(out, "C:\\DATA\\C.DOC");
  EXPECT_TRUE(script_spent());
}

TEST_F(FileDialogTest, TheLongestResultFillsTheBufferExactly) {
  // A typed folder of 25 bytes, the most the field holds, and a 12-byte name.
  write_file("ABCDEFGH/ABCDEFGH/ABC/ABCDEFGH.TXT", "x");
  char buffer[kFileBufferSize + 2];
  std::memset(buffer, 'Z', sizeof buffer);
  buffer[0] = '\0';
  script("text C:\\ABCDEFGH\\ABCDEFGH\\ABC\\\nkey enter\nkey enter\n");
  EXPECT_EQ(open_file_dialog("Open", buffer), 1);
  EXPECT_STREQ(buffer, "C:\\ABCDEFGH\\ABCDEFGH\\ABC\\ABCDEFGH.TXT");
  EXPECT_EQ(std::strlen(buffer), static_cast<std::size_t>(kFileBufferSize - 1));
  EXPECT_EQ(buffer[kFileBufferSize], 'Z');
  EXPECT_EQ(buffer[kFileBufferSize + 1], 'Z');

  // A typed text longer than the field is cut by it.
  std::string out;
  EXPECT_EQ(run_dialog("", "text 123456789012345678901234567890\nkey enter", out), 1);
  EXPECT_EQ(out, "1234567890123456789012345");
}

TEST_F(FileDialogTest, ListFilesListsPatternsFoldersAndRoots) {
  const struct {
    const char* pattern;
    std::int16_t prefix;  // prefix_valid, with C:\DATA\ as the prefix
    std::vector<std::string> names;
  } cases[] = {
      {"C:\\DATA\\*.TXT", 0, {"A.TXT", "B.TXT"}},
      {"C:\\DATA", 0, {"A.TXT", "B.TXT", "C.DOC"}},
      {"C:\\DATA\\", 0, {"A.TXT", "B.TXT", "C.DOC"}},
      {"data\\*.doc", 0, {"C.DOC"}},
      {"C:\\", 0, {"ROOT.TXT"}},
      {"C:", 0, {"ROOT.TXT"}},
      {"C:\\DATA\\A.TXT", 0, {"A.TXT"}},
      {"*.DOC", 1, {"C.DOC"}},
      {"C:\\ATTR\\*.*", 0, {"ARCH.TXT", "NOARCH.TXT", "RO.TXT"}},
      {"C:\\ATTR\\RO.TXT", 0, {}},  // an exact name must be a plain file
      {"C:\\DATA\\SUB", 0, {}},     // an empty folder
      {"C:\\DATA\\H.TXT", 0, {}},
      {"C:\\DATA\\NONE.TXT", 0, {}},
      {"C:\\NOSUCH\\*.*", 0, {}},
      {"Q:\\*.*", 0, {}},
      {"", 0, {}},
      {"C:\\DATA\\..\\DATA\\..\\DATA\\..\\DATA\\..\\DATA\\..\\DATA\\..\\DATA\\..\\DATA\\..\\DATA\\..\\DATA\\A.TXT",
       0, {"A.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    char* table[kFileNameSlots] = {};
    std::strcpy(folder_prefix, "C:\\DATA\\");
    prefix_valid = c.prefix;
    EXPECT_EQ(list_files(c.pattern, table), static_cast<std::int16_t>(c.names.size()));
    EXPECT_EQ(names_of(table), c.names);
    free_file_names(table);
  }
  // A path whose full form passes 79 bytes lists nothing.
  std::string rel, deep = "C:";
  for (int i = 0; i < 9; ++i) {
    rel += "DIRNAME" + std::to_string(i) + "/";
    deep += "\\DIRNAME" + std::to_string(i);
  }
  write_file(rel + "X.TXT", "x");
  char* table[kFileNameSlots] = {};
  prefix_valid = 0;
  EXPECT_EQ(list_files((deep + "\\*.*").c_str(), table), 0);
  EXPECT_TRUE(table_empty(table));
}

TEST_F(FileDialogTest, AListingReplacesTheTableOnlyWhenSomethingIsFound) {
  char* table[kFileNameSlots] = {};
  ASSERT_EQ(list_files("C:\\DATA\\*.*", table), 3);
  EXPECT_EQ(list_files("C:\\DATA\\*.XYZ", table), 0);
  EXPECT_EQ(names_of(table), (std::vector<std::string>{"A.TXT", "B.TXT", "C.DOC"})) << "a list still shows them";
  EXPECT_EQ(list_files("C:\\*.TXT", table), 1);
  EXPECT_EQ(names_of(table), std::vector<std::string>{"ROOT.TXT"});
  EXPECT_EQ(table[1], nullptr);
  free_file_names(table);
}

TEST_F(FileDialogTest, AListingStopsAt255Names) {
  for (int i = 0; i < 300; ++i) write_file("MANY/F" + std::to_string(1000 + i) + ".TXT", "");
  char* table[kFileNameSlots] = {};
  EXPECT_EQ(list_files("C:\\MANY\\*.*", table), 255);
  EXPECT_STREQ(table[0], "F1000.TXT");
  EXPECT_STREQ(table[254], "F1254.TXT");
  EXPECT_EQ(table[255], nullptr);
  for (int i = 0; i < 255; ++i) EXPECT_EQ(table[i][13], '\0') << "NUL-padded 15-byte block";
  free_file_names(table);

  bool seen = false;
  on_shot([&](const std::string&) {
    seen = true;
    EXPECT_EQ(file_list.count, 255);
  });
  std::string out;
  EXPECT_EQ(run_dialog("C:\\MANY", "shot many.png\nkey esc", out), 0);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(table_empty(file_names));
}

TEST_F(FileDialogTest, PathKindGoesByTheExactAttributeByte) {
  const struct {
    const char* name;
    std::int16_t prefix;  // prefix_valid, with C:\ATTR\ as the prefix
    std::int16_t kind;
  } cases[] = {
      {"C:\\ATTR\\ARCH.TXT", 0, 1},   // 20h
      {"ARCH.TXT", 1, 1},
      {"C:\\DATA\\SUB", 0, 2},        // 10h
      {"C:\\ATTR\\RO.TXT", 0, 0},     // 21h
      {"C:\\ATTR\\NOARCH.TXT", 0, 0}, // 00h
      {"RO.TXT", 1, 0},
      {"C:\\DATA\\H.TXT", 0, 0},      // hidden: not found
      {"C:\\ATTR\\NONE.TXT", 0, 0},
      {"ARCH.TXT", 0, 0},             // not in the current folder
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::strcpy(folder_prefix, "C:\\ATTR\\");
    prefix_valid = c.prefix;
    EXPECT_EQ(path_kind(c.name), c.kind);
  }
}

TEST(CharInString, FindsAByteAmongTheTextsBytes) {
  const struct {
    char c;
    const char* text;
    std::int16_t found;
  } cases[] = {
      {'*', "C:\\*.TXT", 1}, {'?', "C:\\*.TXT", 0}, {'\\', "C:\\", 1}, {'\0', "abc", 0},
      {'a', "", 0},          {'a', nullptr, 0},     {'\xA1', "\xB0\xA1", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(char_in_string(c.c, c.text), c.found) << int(c.c);
}

// Drive A: holds X.TXT and Y.TXT; it may stop answering.
class FileDialogFloppy : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    std::filesystem::create_directories(drive() / "floppy");
    write_file("floppy/X.TXT", "x");
    write_file("floppy/Y.TXT", "y");
    ASSERT_TRUE(pc::machine().fs.map_drive('A', (drive() / "floppy").string()));
    floppy(pc::dos::DriveState::Present);
    pc::Machine& m = pc::machine();
    pc::set_interrupt_handler(0x13, [this, &m](pc::REGS& r, pc::SREGS& s) {
      probe_cursors.push_back(mouse_get_cursor());
      m.floppy.int13(r, s);
    });
  }
  static void floppy(pc::dos::DriveState state) { pc::machine().fs.set_drive_state('A', state); }

  // Records at every screenshot whether the warning is on the screen.
  void watch_warnings() {
    on_shot([this](const std::string&) {
      warnings.push_back(shows("警告", 14) && shows("软驱没准备好", 9));
    });
  }
  bool critical_error_seen() const {
    const auto& lines = pc::machine().transcript.captured();
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.rfind("critical", 0) == 0; });
  }

  std::vector<std::int16_t> probe_cursors;
  std::vector<bool> warnings;
};

TEST_F(FileDialogFloppy, ADriveThatDoesNotAnswerWarnsAndKeepsTheDialog) {
  floppy(pc::dos::DriveState::NotReady);
  watch_warnings();
  std::string out;
  // At the opening listing, then at Enter in the field; each warning is
  // answered, and the dialog is still there for Tab and Esc.
  EXPECT_EQ(run_dialog("A:\\*.*", "shot open.png\nkey enter\nkey enter\nshot enter.png\nkey enter\nkey tab\n"
                                  "shot after.png\nkey esc",
                       out),
            0);
  EXPECT_EQ(out, "A:\\*.*");
  EXPECT_EQ(warnings, (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(script_spent());
  EXPECT_FALSE(critical_error_seen());
  ASSERT_FALSE(probe_cursors.empty());
  for (std::int16_t c : probe_cursors) EXPECT_EQ(c, CURSOR_HOURGLASS);
  EXPECT_EQ(mouse_get_cursor(), CURSOR_ARROW);

  script("key enter\nkey enter\n");  // the two warnings
  EXPECT_EQ(list_files("a:x.txt", file_names), -1);
  EXPECT_EQ(path_kind("A:\\X.TXT"), -1);
}

// The pointer becomes the hourglass (int 33h function 9) only while a floppy
// drive is probed: a listing and a choice on C: never show it.
TEST_F(FileDialogFloppy, TheHourglassShowsOnlyWhileAFloppyIsProbed) {
  const struct {
    const char* initial;
    const char* out;
    bool hourglass;
  } cases[] = {{"C:\\DATA\\*.TXT", "C:\\DATA\\A.TXT", false}, {"A:\\*.*", "A:\\X.TXT", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.initial);
    std::vector<std::int16_t> shapes;
    pc::set_interrupt_handler(0x33, [&](pc::REGS& r, pc::SREGS& s) {
      if (r.x.ax == 9) shapes.push_back(mouse_get_cursor());
      pc::machine().mouse.int33(r, s);
    });
    probe_cursors.clear();
    std::string out;
    EXPECT_EQ(run_dialog(c.initial, "key tab\nkey enter", out), 1);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(std::count(shapes.begin(), shapes.end(), CURSOR_HOURGLASS) > 0, c.hourglass);
    EXPECT_EQ(!probe_cursors.empty(), c.hourglass);
    for (std::int16_t k : probe_cursors) EXPECT_EQ(k, CURSOR_HOURGLASS);
    EXPECT_EQ(mouse_get_cursor(), CURSOR_ARROW);
  }
}

TEST_F(FileDialogFloppy, AnEntryWhoseDriveStopsAnsweringEndsWithEnterButNotWithOk) {
  const struct {
    const char* choose;
    std::int16_t result;
    const char* out;
  } cases[] = {
      {"key enter", 1, "A:\\X.TXT"},
      {"key alt-o\nkey enter\nkey esc", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choose);
    floppy(pc::dos::DriveState::Present);
    on_shot([](const std::string&) { floppy(pc::dos::DriveState::NotReady); });
    std::string out;
    EXPECT_EQ(run_dialog("", std::string("text A:\\*.*\nkey enter\nshot gone.png\n") + c.choose +
                                 (c.result == 1 ? "\nkey enter" : ""),
                         out),
              c.result);
    EXPECT_EQ(out, c.out);
    EXPECT_TRUE(script_spent());
    EXPECT_FALSE(critical_error_seen());
  }
}

}  // namespace
