/*
 * Runs the boot program's menu and login routines in process and checks what they leave in
 * program-wide variables: the built system menu, the enable flags and the current system number. A
 * test settles the list header first, then calls load(), which carries out a pending set-up on its
 * way to the menu. Keys must be queued with script() before the call that reads them;
 * script_spent() afterwards shows that they were all taken.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "boot/boot_state.h"
#include "boot/login.h"
#include "boot/menus.h"
#include "boot/registry_setup.h"
#include "common/account_file.h"
#include "tests/boot/menus_fixture.h"

namespace boot_test {
namespace {

class Menus : public BootDrive {
 protected:
  void SetUp() override {
    BootDrive::SetUp();
    // The flags are program-wide, so systems enabled by a login in one test would still be enabled
    // in the next.
    std::memset(system_enabled, 0, sizeof system_enabled);
  }
  // load_system_list on win_str as the drive holds it.
  void load() {
    // Opened for update because loading can also write: a pending set-up clears its digits and a
    // first start stores the current system in the header.
    pc::Stream* list = pc::fopen(kSystemListPath, "r+b");
    ASSERT_NE(list, nullptr);
    load_system_list(list);
    pc::fclose(list);
  }
  static std::vector<int> enabled() {
    std::vector<int> out;
    for (int p = 1; p <= kEnableFlagCount; ++p)
      if (system_enabled[p]) out.push_back(p);
    return out;
  }
  // Takes the password in clear and fills only as many words as `allowed` has; both callers end
  // that list with 0.
  static void add_account(const char* name, const char* password, std::initializer_list<int> allowed) {
    AccountEntry a;
    std::strcpy(a.name, name);
    std::strcpy(a.password, password);
    int k = 0;
    for (int w : allowed) a.allowed_systems[k++] = static_cast<std::int16_t>(w);
    // The file keeps passwords in toggled form, so this has to come before the write, or a login
    // with the clear password would not match.
    toggle_account_passwords(a);
    pc::Stream* s = open_account_file("r+b");
    ASSERT_NE(s, nullptr);
    // Record numbers start at 1, so the count plus 1 appends, and an older account of the same
    // name stays ahead of the new one.
    ASSERT_EQ(write_account(s, account_count(s) + 1, a), 1);
    pc::fclose(s);
  }
};

TEST_F(Menus, SystemListBuildsTheMenuAndPublicFlags) {
  set_header(1, "");
  load();
  EXPECT_STREQ(system_menu_def.title, " 系统登录");
  EXPECT_EQ(system_menu_def.width, 11);
  ASSERT_EQ(system_menu_def.count, 3);
  EXPECT_STREQ(system_menu_def.items[0].text, " WINDOWS98");
  EXPECT_STREQ(system_menu_def.items[1].text, " 办公");
  EXPECT_STREQ(system_menu_def.items[2].text, " GAMES");
  EXPECT_EQ(enabled(), std::vector<int>({1}));
  EXPECT_TRUE(commands().empty()) << "no set-up without a pending digit";
}

TEST_F(Menus, SystemListRunsThePendingSetUpFirst) {
  // The drive has system 3 pending; the path dialog is taken as offered.
  script("key enter\n");
  load();
  EXPECT_TRUE(script_spent());
  EXPECT_STREQ(path_dialog_title, "GAMES系统的程序文件夹");
  EXPECT_STREQ(header().pending_setup, "");
  EXPECT_EQ(value("C:\\WINDOWS\\VUDSYS3", kVersionKey, "ProgramFilesDir"), "D:\\GAMES");
  ASSERT_EQ(system_menu_def.count, 3);
  EXPECT_STREQ(system_menu_def.items[2].text, " GAMES");
  EXPECT_EQ(current_number, 1);

  // At the first start system 1 becomes the live system.
  set_header(0, "");
  script("key enter\n");
  load();
  EXPECT_EQ(current_number, 1);
  EXPECT_EQ(header().current_system, 1);
}

TEST_F(Menus, LoginEnablesTheSystemsOfTheAccount) {
  set_header(1, "");
  load();
  // A second "zhang" is never reached; wang's word 12 is passed over.
  add_account("zhang", "0000", {3, 0});
  add_account("wang", "", {12, 2, 0});
  struct Attempt {
    const char* name;
    const char* password;
    LoginResult result;
  };
  struct Case {
    const char* what;
    std::vector<Attempt> attempts;
    std::vector<int> enabled;
  } cases[] = {
      {"administrator", {{"admin", "1234", LoginResult::Unlocked}}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"one account", {{"li", "6666", LoginResult::Unlocked}}, {1, 3}},
      {"union of two accounts",
       {{"zhang", "8888", LoginResult::Unlocked}, {"li", "6666", LoginResult::Unlocked}},
       {1, 2, 3}},
      {"wrong password", {{"zhang", "8889", LoginResult::WrongPassword}}, {1}},
      {"first record of a name decides", {{"zhang", "0000", LoginResult::WrongPassword}}, {1}},
      {"unknown name", {{"nobody", "1234", LoginResult::NoAccount}}, {1}},
      {"name prefix", {{"zhan", "8888", LoginResult::NoAccount}}, {1}},
      {"password prefix", {{"zhang", "888", LoginResult::WrongPassword}}, {1}},
      {"case differs", {{"ZHANG", "8888", LoginResult::NoAccount}, {"admin", "1234 ", LoginResult::WrongPassword}}, {1}},
      {"empty password entered", {{"li", "", LoginResult::WrongPassword}}, {1}},
      {"empty password stored", {{"wang", "", LoginResult::Unlocked}}, {1, 2}},
  };
  for (const Case& c : cases) {
    // Each case starts with just system 1 enabled, as load() leaves it. The flags are not reset
    // between the attempts of a case, so the systems of zhang and li add up to 1, 2 and 3.
    std::memset(system_enabled, 0, sizeof system_enabled);
    system_enabled[1] = 1;
    for (const Attempt& a : c.attempts) {
      std::strcpy(entered_name, a.name);
      std::strcpy(entered_password, a.password);
      // Queued for refused logins only: after a successful one the key would be left over and fail
      // the script_spent() check.
      if (a.result != LoginResult::Unlocked) script("key enter\n");  // the message box
      EXPECT_EQ(check_login(), a.result) << c.what << ": " << a.name;
      EXPECT_TRUE(script_spent()) << c.what;
    }
    EXPECT_EQ(enabled(), c.enabled) << c.what;
  }
}

TEST_F(Menus, LoginDialogFromTheUserMenu) {
  set_header(1, "");
  load();
  // Compared byte for byte at the end, so even a rewritten password field would show.
  const std::string accounts = read(kAccountPath);
  struct Case {
    const char* keys;
    std::vector<int> enabled;
  } cases[] = {
      {"key enter\ntext li\nkey tab\ntext 6666\nkey enter\n", {1, 3}},
      {"key enter\ntext admin\nkey tab\ntext 1234\nkey esc\n", {1}},
      {"key down\nkey down\nkey up\nkey up\nkey enter\ntext admin\nkey tab\ntext 1234\nkey enter\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      // The path setting asks for the administrator first; Esc there
      // returns to the main loop with nothing enabled.
      {"key down\nkey enter\nkey esc\n", {1}},
  };
  for (const Case& c : cases) {
    std::memset(system_enabled, 0, sizeof system_enabled);
    system_enabled[1] = 1;
    script(c.keys);
    run_user_menu();
    EXPECT_TRUE(script_spent()) << c.keys;
    EXPECT_EQ(enabled(), c.enabled) << c.keys;
  }
  EXPECT_EQ(read(kAccountPath), accounts) << "the account file is never written";
}

// Of the three systems only 1 is enabled, so Up from the first item wraps to the last, GAMES,
// which is disabled.
TEST_F(Menus, SystemMenuChoosesNoDisabledItem) {
  set_header(1, "");
  load();
  // The highlight may rest on GAMES, but Enter does not choose it; Esc closes.
  script("key up\nkey enter\nkey esc\n");
  run_system_menu();
  EXPECT_TRUE(script_spent());
  // System 1 is live and has no stored hive yet; a switch away from it would create this file.
  EXPECT_EQ(read("C:\\WINDOWS\\VUDSYS1"), "<missing>") << "no switch was made";
}

}  // namespace
}  // namespace boot_test
