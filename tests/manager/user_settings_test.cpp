// " 用户设置" in process on the installed demo drive (admin, zhang, li; three
// systems): what "应用" stores for the selected account, what the dialog
// shows as the selection moves, and "删除" through user2, also when the disk
// is full.
//
// The dialog starts on the account list; Tab goes on to the name, the two
// passwords, the check group, "应用", "删除", "退出", the close box and back to
// the list. A change that was stored closes the dialog, so the Esc that ends
// every script is left over then; after a refusal the dialog takes it.
#include <string>

#include "manager/function_menu.h"
#include "tests/manager/accounts_fixture.h"

namespace accounts_test {
namespace {

using UserSettings = AccountDrive;

// The dialog "用 户 设 置" lies at (149, 89) on the screen.
constexpr int kDialogX = 149, kDialogY = 89;

std::string keys(const char* key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string("key ") + key + "\n";
  return s;
}
// From the list, the k-th account selected (from 1).
std::string select(int k) { return keys("down", k - 1); }
// From the list: the name field emptied and typed anew.
std::string rename_to(const std::string& name) {
  return "key tab\nkey end\n" + keys("backspace", 9) + (name.empty() ? "" : "text " + name + "\n");
}
const std::string kApplyFromList = keys("tab", 5) + "key enter\n";
const std::string kDeleteFromList = keys("tab", 6) + "key enter\n";

std::string with_record(std::string bytes, int k, const std::string& record) {
  return bytes.replace(static_cast<std::size_t>(50) * (k - 1), 50, record);
}

TEST_F(UserSettings, ApplyStoresTheSelectedAccountOrRefuses) {
  const struct {
    const char* what;
    std::string script;
    int record;          // the record rewritten; 0 when nothing may be written
    std::string stored;  // its bytes
    bool disk_full;
  } cases[] = {
      // Empty password fields keep the stored password.
      {"own name", select(2) + kApplyFromList, 2, record_bytes("zhang", "8888", {1, 2}), false},
      {"empty passwords", select(3) + kApplyFromList, 3, record_bytes("li", "6666", {3}), false},
      {"administrator renamed", rename_to("root") + keys("tab", 4) + "key enter\n", 1,
       record_bytes("root", "1234", {}), false},
      {"administrator",
       rename_to("root") + "key tab\ntext 99\nkey tab\ntext 99\nkey tab\nkey down\nkey space\nkey tab\nkey enter\n", 1,
       record_bytes("root", "99", {2}), false},
      // The box, then the emptied fields are equal: a second 应用 keeps the
      // stored password.
      {"unequal, then emptied",
       select(3) + "key tab\nkey tab\ntext 12\nkey tab\ntext 13\nkey tab\nkey tab\nkey enter\nkey enter\nkey enter\n", 3,
       record_bytes("li", "6666", {3}), false},
      {"equal new passwords", select(3) + "key tab\nkey tab\ntext 42\nkey tab\ntext 42\nkey tab\nkey tab\nkey enter\n", 3,
       record_bytes("li", "42", {3}), false},
      {"another's name", select(2) + rename_to("li") + keys("tab", 4) + "key enter\nkey enter\n", 0, "", false},
      {"administrator's name", select(3) + rename_to("admin") + keys("tab", 4) + "key enter\nkey enter\n", 0, "", false},
      {"empty name", select(2) + rename_to("") + keys("tab", 4) + "key enter\nkey enter\n", 0, "", false},
      {"full disk", select(2) + kApplyFromList + "key enter\n", 0, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const std::string before = user_bytes();
    pc::machine().faults.disk_full = c.disk_full;
    script(c.script + "key esc\n");
    show_user_settings_dialog();
    pc::machine().faults.disk_full = false;
    EXPECT_EQ(esc_left_over(), c.record != 0) << "the dialog closes after a stored change only";
    EXPECT_EQ(user_bytes(), c.record == 0 ? before : with_record(before, c.record, c.stored));
  }
}

// An account whose list holds 2 and 5 shows those two of five systems
// marked; with 1 and 3 marked instead its list reads 1, 3, 0.
TEST_F(UserSettings, TheMarksShowAndStoreTheAllowedPositions) {
  use_systems(5);
  const std::string before = with_record(user_bytes(), 2, record_bytes("zhang", "8888", {2, 5}));
  write(kUser, before);
  script(select(2) + "shot shown.png\n" + keys("tab", 4) +
         "key space\nkey down\nkey space\nkey down\nkey space\nkey down\nkey down\nkey space\nkey tab\nkey enter\n"
         "key esc\n");
  show_user_settings_dialog();
  EXPECT_TRUE(esc_left_over());
  // The group at (230, 30): the check box of item i at (x + 7, y + 27 + 20i),
  // the mark drawn in red.
  const int gx = kDialogX + 230 + 7, gy = kDialogY + 30 + 27;
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(count_in("shown.png", gx, gy + 20 * i, gx + 8, gy + 20 * i + 8, 12) > 0, i == 1 || i == 4) << i;
  EXPECT_EQ(user_bytes(), with_record(before, 2, record_bytes("zhang", "8888", {1, 3})));
}

// Moving the selection shows the new account's name and systems and empties
// both password fields; moving back shows the account again.
TEST_F(UserSettings, MovingTheSelectionShowsTheAccountWithoutPasswords) {
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"passwords typed, then down",
       "key tab\nkey tab\ntext 123\nkey tab\ntext 123\n" + keys("tab", 6) + "key down\n" + kApplyFromList},
      {"down, down, up", "key down\nkey down\nkey up\n" + kApplyFromList},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const std::string before = user_bytes();
    script(c.script + "key esc\n");
    show_user_settings_dialog();
    EXPECT_TRUE(esc_left_over());
    EXPECT_EQ(user_bytes(), with_record(before, 2, record_bytes("zhang", "8888", {1, 2})));
  }
}

TEST_F(UserSettings, DeleteKeepsTheOtherRecordsInOrder) {
  const std::string five = user_bytes() + record_bytes("wang", "1", {1}) + record_bytes("zhao", "2", {2, 3});
  const std::string without_li = five.substr(0, 100) + five.substr(150);
  const struct {
    const char* what;
    std::string script;
    std::string after;
    bool closes;
    bool disk_full;
    long fail_rename;
  } cases[] = {
      {"record 3 of 5", select(3) + kDeleteFromList, without_li, true, false, 0},
      {"the administrator", kDeleteFromList + "key enter\n", five, false, false, 0},
      // user2 cannot be written: user stays whole.
      {"full disk", select(3) + kDeleteFromList + "key enter\n", five, false, true, 0},
      // user is gone and user2 does not take its name at once: it takes it at
      // the second try, and nothing is lost.
      {"rename fails once", select(3) + kDeleteFromList, without_li, true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    write(kUser, five);
    pc::machine().faults.disk_full = c.disk_full;
    pc::machine().faults.fail_rename_at = c.fail_rename;
    script(c.script + "key esc\n");
    show_user_settings_dialog();
    pc::machine().faults.disk_full = false;
    EXPECT_EQ(esc_left_over(), c.closes);
    EXPECT_EQ(user_bytes(), c.after);
    EXPECT_FALSE(exists(kUser2));
    if (c.closes) {
      EXPECT_EQ(fs().current_dir(), "C:\\KOBATRE");
    }
  }
}

// A file of 101 accounts: a note, then the list ends at the 100th, whose
// deletion keeps the 101st.
TEST_F(UserSettings, MoreThanAHundredAccountsListTheFirstHundred) {
  std::string bytes = user_bytes().substr(0, 50);
  for (int k = 2; k <= 101; ++k) bytes += record_bytes("u" + std::to_string(k), "", {1});
  write(kUser, bytes);
  script("key enter\n" + keys("pgdn", 13) + kDeleteFromList + "key esc\n");
  show_user_settings_dialog();
  EXPECT_TRUE(esc_left_over());
  EXPECT_EQ(user_bytes(), bytes.substr(0, 99 * 50) + bytes.substr(100 * 50));
}

}  // namespace
}  // namespace accounts_test
