// " 创建用户" in process on the installed demo drive (admin, zhang, li; three
// systems): what OK appends to user, the password fields, the refusals and
// the ways out that write nothing.
#include <string>

#include "manager/function_menu.h"
#include "tests/manager/accounts_fixture.h"

namespace accounts_test {
namespace {

using CreateUser = AccountDrive;

// The dialog "创 建 用 户" lies at (139, 89) on the screen.
constexpr int kDialogX = 139, kDialogY = 89;

// Name, Tab, password, Tab, confirmation, Tab to the check group, then the
// group's keys; Enter is OK.
std::string entry(const std::string& name, const std::string& password, const std::string& confirm,
                  const std::string& group_keys = "") {
  std::string s;
  if (!name.empty()) s += "text " + name + "\n";
  s += "key tab\n";
  if (!password.empty()) s += "text " + password + "\n";
  s += "key tab\n";
  if (!confirm.empty()) s += "text " + confirm + "\n";
  return s + "key tab\n" + group_keys + "key enter\n";
}

TEST_F(CreateUser, OkAppendsTheRecordInStoredForm) {
  const struct {
    const char* what;
    std::string script;
    std::string record;
  } cases[] = {
      // Items 3 and then 1 marked: the positions go in ascending order.
      {"two systems", entry("zhao", "77", "77", "key down\nkey down\nkey space\nkey up\nkey up\nkey space\n"),
       record_bytes("zhao", "77", {1, 3})},
      // A 9-byte name fills the field; an empty password is 0xFF throughout.
      {"full name, no password", entry("abcdefghi", "", ""), record_bytes("abcdefghi", "", {})},
      // The name field takes pinyin; in the password fields a right-Shift tap
      // opens nothing, and the letters, the blank and the digit are typed.
      {"pinyin",
       "tap rshift\ntext ni\nkey space 0\nkey esc\nkey tab\ntap rshift\ntext ni 0\nkey tab\ntap rshift\n"
       "text ni 0\nkey tab\nkey down\nkey space\nkey enter\n",
       record_bytes("你", "ni 0", {2})},
      // Letter case makes another name.
      {"Zhang", entry("Zhang", "1", "1"), record_bytes("Zhang", "1", {})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const std::string before = user_bytes();
    // The Enter after OK answers the box that confirms the creation.
    script(c.script + "key enter\nkey esc\n");
    show_create_user_dialog();
    EXPECT_TRUE(esc_left_over());
    const std::string after = user_bytes();
    ASSERT_EQ(after.size(), before.size() + 50);
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(after.substr(before.size()), c.record);
  }
}

// Unequal passwords, an empty name and the names of existing accounts are
// refused with a box; the dialog then comes back, and its Esc ends the
// action with nothing written.
TEST_F(CreateUser, RefusalsWriteNothingAndBringTheDialogBack) {
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"unequal", entry("zhao", "12", "13")},
      {"empty name", entry("", "12", "12")},
      {"administrator's name", entry("admin", "1", "1")},
      {"taken", entry("zhang", "1", "1", "key space\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const std::string before = user_bytes();
    script(c.script + "key enter\nkey esc\n");
    show_create_user_dialog();
    EXPECT_TRUE(all_read()) << "the box and the dialog after it took the keys";
    EXPECT_EQ(user_bytes(), before);
  }
}

// After a refusal the dialog comes back with the name and the marks kept;
// unequal passwords are typed anew, equal ones are kept.
TEST_F(CreateUser, TheDialogComesBackWithTheInputKept) {
  script(entry("zhao", "12", "13", "key space\n") + "key enter\n" +  // unequal: box
         "key tab\ntext 55\nkey tab\ntext 55\nkey enter\n" +         // name and mark kept
         "key enter\nkey esc\n");                                    // created
  show_create_user_dialog();
  EXPECT_TRUE(esc_left_over());
  EXPECT_EQ(record(4), record_bytes("zhao", "55", {1}));

  fresh();
  script(entry("li", "9", "9", "key down\nkey space\n") + "key enter\n" +  // taken: box
         "text 2\nkey enter\n" +                                           // li2, the rest kept
         "key enter\nkey esc\n");
  show_create_user_dialog();
  EXPECT_TRUE(esc_left_over());
  EXPECT_EQ(record(4), record_bytes("li2", "9", {2}));
}

// Esc, Alt+C (Cancel) and the close box after a complete entry write nothing.
TEST_F(CreateUser, CancelEscAndTheCloseBoxWriteNothing) {
  const std::string typed = "text zhao\nkey tab\ntext 1\nkey tab\ntext 1\nkey tab\nkey space\n";
  for (const char* way : {"key esc\n", "key alt-c\n", "key tab\nkey enter\n"}) {
    SCOPED_TRACE(way);
    fresh();
    const std::string before = user_bytes();
    script(typed + way);
    show_create_user_dialog();
    EXPECT_TRUE(all_read());
    EXPECT_EQ(user_bytes(), before);
  }
}

// Up to 100 accounts: the 100th is created, a file that holds 100 is
// refused with a box before the dialog opens.
TEST_F(CreateUser, TheHundredthAccountIsTheLast) {
  for (int held : {99, 100}) {
    SCOPED_TRACE(held);
    fresh();
    std::string bytes = user_bytes().substr(0, 150);
    for (int k = 4; k <= held; ++k) bytes += record_bytes("u" + std::to_string(k), "", {});
    write(kUser, bytes);
    // Had the dialog opened after the box of a full file, this would create
    // "new".
    script(std::string(held == 100 ? "key enter\n" : "") + entry("new", "", "") + "key enter\n");
    show_create_user_dialog();
    if (held == 99) {
      EXPECT_TRUE(all_read());
      EXPECT_EQ(user_bytes().size(), 100u * 50);
      EXPECT_EQ(record(100), record_bytes("new", "", {}));
    } else {
      EXPECT_EQ(user_bytes(), bytes);
      EXPECT_FALSE(script_spent());
    }
  }
}

// A full disk: the append fails, a box says so and the file keeps its bytes.
TEST_F(CreateUser, AFullDiskKeepsTheFile) {
  const std::string before = user_bytes();
  pc::machine().faults.disk_full = true;
  // The box, and no dialog after it.
  script(entry("zhao", "1", "1") + "key enter\nkey esc\n");
  show_create_user_dialog();
  EXPECT_TRUE(esc_left_over());
  pc::machine().faults.disk_full = false;
  EXPECT_EQ(user_bytes(), before);
}

// The passwords show one '*' per byte, drawn alike, and nothing of the
// typed text; the check group starts with none of the three systems marked.
TEST_F(CreateUser, PasswordsShowStarsAndNoSystemStartsMarked) {
  script("key tab\ntext 12\nkey tab\nshot open.png\nkey tab\nkey down\nkey space\nkey tab\nshot marked.png\n"
         "key esc\n");
  show_create_user_dialog();
  ASSERT_TRUE(all_read());
  // The password field at (10, 75), its label 7 bytes wide: star i is an
  // 8x8 cell at (x + 56 + 42 + 8i, y + 15).
  const int sx = kDialogX + 10 + 56 + 42, sy = kDialogY + 75 + 15;
  const auto star = [&](int i) { return cut("open.png", sx + 8 * i, sy, sx + 8 * i + 7, sy + 7); };
  EXPECT_GT(count_in("open.png", sx, sy, sx + 7, sy + 7, 1), 0);
  EXPECT_EQ(star(0), star(1));
  EXPECT_EQ(count_in("open.png", sx + 16, sy, sx + 8 * 9 - 1, sy + 7, 1), 0) << "two bytes, two stars";
  EXPECT_EQ(count_in("open.png", sx, sy - 9, sx + 8 * 9 - 1, sy - 1, 1), 0) << "no text above the stars";
  // The group at (230, 40): the check box of item i at (x + 7, y + 27 + 20i),
  // the mark drawn in red.
  const int gx = kDialogX + 230 + 7, gy = kDialogY + 40 + 27;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(count_in("open.png", gx, gy + 20 * i, gx + 8, gy + 20 * i + 8, 12), 0) << i;
    EXPECT_EQ(count_in("marked.png", gx, gy + 20 * i, gx + 8, gy + 20 * i + 8, 12) > 0, i == 1) << i;
  }
}

}  // namespace
}  // namespace accounts_test
