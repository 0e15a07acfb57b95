// The system settings dialog in process on the installed demo drive: the
// automatic start written and deleted, a record's name and public flag
// stored, and a system removed with everything that names it.
#include <string>
#include <vector>

#include "manager/create_system.h"
#include "manager/function_menu.h"
#include "manager/system_removal.h"
#include "tests/manager/systems_fixture.h"

namespace manager_test {
namespace {

using SystemSettings = SystemsDrive;

std::string tabs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "key tab\n";
  return s;
}
std::string downs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "key down\n";
  return s;
}

// From the list, the focus positions of the dialog's elements.
constexpr int kToName = 1, kToApply = 3, kToDelay = 5, kToOff = 6, kToOn = 7, kToDelete = 8;

// Presses the focused button, shoots the box it shows and closes it.
std::string press_and_shoot(const std::string& shot) {
  // The first wait gives the box time to appear before the shot. The second Enter closes it, so
  // the caller's script goes on with the dialog itself in focus.
  return "key enter\nwait 300\nshot " + shot + "\nkey enter\nwait 200\n";
}

// Takes the bytes one by one because the countdown file holds zero bytes, at which a string built
// from a plain literal would end.
std::string bytes_of(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

// The whole script is queued before the dialog opens, since the call returns only once the dialog
// is closed. The added Esc does the closing, so a script must end with the dialog open and no box
// left over it.
void run_dialog(const std::string& script) {
  SystemsDrive::feed(script + "key esc\n");
  show_system_settings_dialog();
  EXPECT_TRUE(SystemsDrive::fed());
}

// The file is two 16-bit numbers, low byte first: the seconds, then the position in the list. {5,
// 0, 3, 0} is thus 5 seconds and the third system.
TEST_F(SystemSettings, StartWritesTheCountdownForTheListPosition) {
  struct Case {
    const char* what;
    int downs;
    const char* typed;       // into 延时
    const char* name_added;  // typed at the end of the name field, not stored
    // A value of 5 makes number and position differ for the third record, so a dialog that stored
    // the number would write {5, 0, 5, 0} and fail the case.
    int third_number;        // the third record's number
    std::string delay;       // the file afterwards, "<missing>" for none
    const char* title;
    const char* text;
  } cases[] = {
      {"5 on the third", 2, "5", nullptr, 3, bytes_of({5, 0, 3, 0}), "操作完成",
       "以后在引导时,如鼠标在5秒内不移动,就自动引导GAMES系统"},
      {"the position, not the number", 2, "5", nullptr, 5, bytes_of({5, 0, 3, 0}), "操作完成",
       "以后在引导时,如鼠标在5秒内不移动,就自动引导GAMES系统"},
      {"0 on the first", 0, "0", nullptr, 3, bytes_of({0, 0, 1, 0}), "操作完成",
       "以后在引导时,如鼠标在0秒内不移动,就自动引导WINDOWS98系统"},
      {"the edited name", 2, "9", "X", 3, bytes_of({9, 0, 3, 0}), "操作完成",
       "以后在引导时,如鼠标在9秒内不移动,就自动引导GAMESX系统"},
      {"a letter", 1, "a", nullptr, 3, "<missing>", "操作失败", "等待时间要在>=0,<=9内!!!"},
      {"empty", 1, nullptr, nullptr, 3, "<missing>", "操作失败", "等待时间要在>=0,<=9内!!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts on a fresh drive. The order fits the framework, which has already called
    // SetUp once before the test body and calls TearDown once after it.
    TearDown();
    SetUp();
    if (c.third_number != 3) {
      SystemEntry e = entry(3);
      e.number = static_cast<std::int16_t>(c.third_number);
      set_entry(3, e);
    }
    // Read after the record's number may have been changed above, so the later comparison sees
    // only what the dialog itself does to the list.
    const std::string win_str = read(kSystemListPath);
    std::string s = downs(c.downs);
    // The focus position reached so far, counted from the list. With an edited name one Tab is
    // already spent, so four more lead to the delay field at 5; otherwise it takes all five.
    int at = 0;
    if (c.name_added) {
      s += tabs(kToName) + "key end\ntext " + c.name_added + "\n";
      at = kToName;
    }
    s += tabs(kToDelay - at);
    if (c.typed) s += std::string("text ") + c.typed + "\n";
    s += tabs(kToOn - kToDelay) + press_and_shoot("start.png");
    run_dialog(s);
    EXPECT_EQ(read(kAutoBootPath), c.delay);
    EXPECT_EQ(read(kSystemListPath), win_str);  // the edited name is not stored
    EXPECT_TRUE(shows_box("start.png", c.title, c.text));
  }
}

// The drive is not made anew between the two passes: the first one deletes the countdown, and the
// second relies on that to start without one, which the ASSERT confirms.
TEST_F(SystemSettings, OffDeletesTheCountdownWhetherThereIsOneOrNot) {
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "countdown set" : "no countdown");
    if (present) set_delay(4, 2);
    ASSERT_EQ(exists(kAutoBootPath), present);
    run_dialog(tabs(kToOff) + press_and_shoot("off.png"));
    EXPECT_FALSE(exists(kAutoBootPath));
    EXPECT_TRUE(shows_box("off.png", "操作完成", "自动引导已关闭!!!"));
  }
}

// "应用" stores the name and the public flag of the selected record only.
TEST_F(SystemSettings, ApplyStoresNameAndPublicFlagOnly) {
  struct Case {
    const char* what;
    // The script takes UTF-8 while the record holds GB2312, hence two spellings of one name. They
    // have the same bytes here because the names are plain ASCII.
    const char8_t* typed;  // over the second system's name, as the script takes it
    const char* name;      // the same in GB2312
    bool set_public;       // 公共 chosen
    bool stored;
    const char* title;
    const char* text;
  } cases[] = {
      {"new name, public", u8"OFFICE", "OFFICE", true, true, "操作完成", "系统属性修改成功!!!"},
      {"nine bytes, not public", u8"OFFICE123", "OFFICE123", false, true, "操作完成", "系统属性修改成功!!!"},
      {"empty name", u8"", "", true, false, "警 告", "系统名不能为空"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const std::string before = read(kSystemListPath);
    // The second system's name is 办公: two characters to take back.
    std::string s = downs(1) + tabs(kToName) + "key end\nkey backspace\nkey backspace\n";
    if (*c.name) s += "text " + std::string(reinterpret_cast<const char*>(c.typed)) + "\n";
    // One Tab goes from the name to the public choice at position 2, and kToApply - 2 = 1 more
    // reaches the button at 3.
    s += "key tab\n" + std::string(c.set_public ? "key down\n" : "") + tabs(kToApply - 2) + press_and_shoot("apply.png");
    run_dialog(s);
    const std::string after = read(kSystemListPath);
    // Must hold before going on, since the comparisons below cut both strings at the same offsets.
    ASSERT_EQ(after.size(), before.size());
    const long second = system_entry_offset(2);
    // Everything but the second record's name and public flag is as it was.
    EXPECT_EQ(after.substr(0, second), before.substr(0, second));
    // Only bytes 10 and 11 of the record are compared, as the name lies before them and the flag
    // after. The name has ten bytes, so the nine of OFFICE123 just leave room for the closing
    // zero.
    EXPECT_EQ(after.substr(second + 10, 2), before.substr(second + 10, 2));
    EXPECT_EQ(after.substr(second + kSystemEntrySize), before.substr(second + kSystemEntrySize));
    const SystemEntry e = entry(2);
    if (c.stored) {
      EXPECT_STREQ(e.name, c.name);
      EXPECT_EQ(e.is_public, c.set_public ? 1 : 0);
      EXPECT_EQ(after[second + std::strlen(c.name)], '\0');
    } else {
      EXPECT_EQ(after, before);
    }
    EXPECT_TRUE(shows_box("apply.png", c.title, c.text));
  }
}

// What the rest of the system relies on, whatever was removed.
void expect_invariants() {
  // A plain function outside the fixture class, so it reaches the drive through the fixture's
  // static members.
  const SystemListHeader h = SystemsDrive::header();
  // The offset of the record after the last one equals the file size only when the file holds
  // exactly system_count records, with no leftover tail from a removed one.
  EXPECT_EQ(SystemsDrive::read(kSystemListPath).size(),
            static_cast<std::size_t>(system_entry_offset(h.system_count + 1)));
  for (const auto& list : SystemsDrive::allowed())
    for (int p : list) EXPECT_TRUE(p >= 1 && p <= h.system_count) << p;
  AutoBootSetting s;
  // Having no countdown is a valid state, so the position is checked only when the setting can be
  // read.
  if (read_auto_boot_setting(s)) {
    EXPECT_EQ(auto_boot_setting_valid(s, h.system_count), 1);
  }
  PendingSetup pending[kPendingSetupSize];
  // The count must equal the number of digits in the header, so a digit that finds no entry shows
  // up here. The loop then checks that each position found carries its digit's number.
  const int n = pending_setups(h, pending);
  EXPECT_EQ(n, static_cast<int>(strnlen(h.pending_setup, kPendingSetupSize)));
  for (int i = 0; i < n; ++i) EXPECT_EQ(SystemsDrive::entry(pending[i].position).number, pending[i].number);
}

TEST_F(SystemSettings, DeleteRemovesTheSystemAndEveryReferenceToIt) {
  struct Case {
    const char* what;
    int downs;
    const char* name;
    int number;
    std::vector<std::string> names;        // left in the list
    // Positions, not numbers: when the second system goes, li's 3 becomes 2 because GAMES moves
    // up, and zhang's {1, 2} shrinks to {1}.
    std::vector<std::vector<int>> allowed;  // admin, zhang, li
    // The countdown follows its system: position 3 becomes 2 when the second is removed, and the
    // file goes when the third itself is removed.
    std::string delay;                     // from {5, 3}
    // These digits are system numbers, which do not shift, so GAMES stays "3" even after it has
    // moved to position 2.
    const char* pending;                   // from "23"
  } cases[] = {
      {"the second", 1, "办公", 2, {"WINDOWS98", "GAMES"}, {{}, {1}, {2}}, bytes_of({5, 0, 2, 0}), "3"},
      {"the last", 2, "GAMES", 3, {"WINDOWS98", "办公"}, {{}, {1, 2}, {}}, "<missing>", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SystemListHeader h = header();
    std::snprintf(h.pending_setup, sizeof h.pending_setup, "23");
    set_header(h);
    set_delay(5, 3);
    const std::string digit = std::to_string(c.number);
    // The stored systems are numbers 2 and 3, which add up to 5, so 5 - 2 gives 3 and 5 - 3 gives
    // 2.
    const std::string other = std::to_string(5 - c.number);  // the other stored system
    run_dialog(downs(c.downs) + tabs(kToDelete) + "key enter\nwait 300\nshot confirm.png\nkey enter\nwait 300\n" +
               "shot done.png\nkey enter\nwait 200\n");
    const SystemListHeader after = header();
    // Stops the case on a wrong count, because the loop below uses it to index c.names.
    ASSERT_EQ(after.system_count, static_cast<int>(c.names.size()));
    for (int p = 1; p <= after.system_count; ++p) EXPECT_STREQ(entry(p).name, c.names[p - 1].c_str()) << p;
    EXPECT_EQ(after.current_system, 1);
    EXPECT_STREQ(after.pending_setup, c.pending);
    EXPECT_EQ(allowed(), c.allowed);
    EXPECT_EQ(read(kAutoBootPath), c.delay);
    expect_invariants();
    for (const char* stem : {"VUDUSER", "VUDSYS", "VUDWIN", "VUDINI", "VUDPRO"}) {
      EXPECT_FALSE(exists(std::string("C:\\WINDOWS\\") + stem + digit)) << stem;
      if (std::string(stem) != "VUDPRO") {
        // 7 is read-only, hidden and system together (1 + 2 + 4): the other system's files must
        // keep their attributes as well as exist.
        EXPECT_EQ(attr_of(std::string("C:\\WINDOWS\\") + stem + other), 7) << stem;
      }
    }
    EXPECT_FALSE(exists("C:\\KOBATRE\\WIN98" + digit));
    EXPECT_TRUE(exists("C:\\KOBATRE\\WIN98" + other + "\\VUDDES"));
    // Names that differ from the removed files only in their digit must survive, so the removal
    // may not delete by the common stem.
    EXPECT_TRUE(exists("C:\\WINDOWS\\VUDSYS0"));
    EXPECT_TRUE(exists("C:\\WINDOWS\\VUDSYS"));  // the pre-install backup
    EXPECT_EQ(tool_system_count, after.system_count);
    EXPECT_TRUE(shows_box("confirm.png", "删除系统", (std::string("确定删除") + c.name + "系统?(按ESC键取消)").c_str()));
    EXPECT_TRUE(shows_box("done.png", "操作完成", "系统删除成功!!!"));
  }
}

// A number freed by a removal is the next one a new system gets.
TEST_F(SystemSettings, RemovedNumberIsFreeAgain) {
  // Bit n of the mask stands for number n being taken. With bits 1 to 3 set the answer is 4;
  // without bit 2 it is 2. Both masks are written out by hand, so the removal itself is checked by
  // its result and the invariants.
  ASSERT_EQ(first_free_system_number(1, 1u << 1 | 1u << 2 | 1u << 3), 4);
  ASSERT_EQ(remove_system(2), RemovalResult::Removed);
  EXPECT_EQ(first_free_system_number(1, 1u << 1 | 1u << 3), 2);
  expect_invariants();
}

TEST_F(SystemSettings, DeleteRefusalsChangeNothing) {
  struct Case {
    const char* what;
    int downs;
    bool only_one;    // win_str holds one system that is not live
    bool confirm;     // the confirmation comes up and is declined
    const char* title;
    const char* text;
  } cases[] = {
      {"the live system", 0, false, false, "操作失败", "不能删除正在使用的系统"},
      {"the only system", 0, true, false, "操作失败", "不能删除唯一的系统"},
      {"declined", 1, false, true, "删除系统", "确定删除办公系统?(按ESC键取消)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // The countdown names the second system, the one the declined case selects, so a removal that
    // went ahead anyway would change this file too.
    set_delay(3, 2);
    if (c.only_one) {
      SystemListHeader h = header();
      h.system_count = 1;
      // Makes number 2 live so that the one record left, number 1, is not. Otherwise the refusal
      // for the live system could answer instead of the one for the only system.
      h.current_system = 2;
      set_header(h);
      // The list is read back after the header was stored, so the new count is kept, and it is cut
      // where the second record would begin.
      write(kSystemListPath, read(kSystemListPath).substr(0, system_entry_offset(2)));
    }
    const std::string win_str = read(kSystemListPath), user = read(kAccountPath), delay = read(kAutoBootPath);
    // Drops what was recorded before, so that commands() below shows only what the dialog ran.
    pc::machine().transcript.clear_captured();
    // Esc serves all three cases: it closes a refusal box and declines the confirmation.
    run_dialog(downs(c.downs) + tabs(kToDelete) + "key enter\nwait 300\nshot box.png\nkey esc\nwait 200\n");
    EXPECT_EQ(read(kSystemListPath), win_str);
    EXPECT_EQ(read(kAccountPath), user);
    EXPECT_EQ(read(kAutoBootPath), delay);
    EXPECT_TRUE(commands().empty());
    EXPECT_TRUE(exists("C:\\WINDOWS\\VUDSYS2"));
    EXPECT_TRUE(shows_box("box.png", c.title, c.text));
  }
}

// On a full disk no file can be rewritten: the removal changes nothing.
TEST_F(SystemSettings, RemovalOnAFullDiskLeavesEveryFileWhole) {
  set_delay(5, 3);
  const std::string win_str = read(kSystemListPath), user = read(kAccountPath), delay = read(kAutoBootPath);
  pc::machine().faults.disk_full = true;
  EXPECT_EQ(remove_system(2), RemovalResult::WriteFailed);
  pc::machine().faults.disk_full = false;
  EXPECT_EQ(read(kSystemListPath), win_str);
  EXPECT_EQ(read(kAccountPath), user);
  EXPECT_EQ(read(kAutoBootPath), delay);
  // Deleting needs no free space, so a removal that deleted files before its lists were rewritten
  // would be caught here.
  EXPECT_TRUE(exists("C:\\WINDOWS\\VUDSYS2"));
  EXPECT_TRUE(exists("C:\\KOBATRE\\WIN982"));
}

TEST(AllowedPositions, RemovedOneGoesAndLaterOnesMoveUp) {
  struct Case {
    std::vector<int> before;
    int removed;
    std::vector<int> after;
  } cases[] = {
      {{1, 2, 3}, 2, {1, 2}},
      {{3}, 3, {}},
      {{1}, 3, {1}},
      {{2, 4}, 1, {1, 3}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6}, 9, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    AccountEntry a;
    for (std::size_t i = 0; i < c.before.size(); ++i) a.allowed_systems[i] = static_cast<std::int16_t>(c.before[i]);
    drop_allowed_position(a, c.removed, 9);
    std::vector<int> got;
    // The list ends at the first 0 or at the end of the array. In the fifteen-position case the
    // slot freed at the end must therefore be zeroed, or the last 6 would be read twice.
    for (int w = 0; w < kAllowedSystemsCount && a.allowed_systems[w] != 0; ++w) got.push_back(a.allowed_systems[w]);
    EXPECT_EQ(got, c.after) << c.removed;
  }
}

}  // namespace
}  // namespace manager_test
