// The administrator check in front of the path setting, in process on the
// installed drive: only the administrator's whole name and password pass.
#include <new>
#include <string>

#include "boot/admin_dialog.h"
#include "tests/boot/menus_fixture.h"

namespace boot_test {
namespace {

// The administrator dialog is a program-wide object: built when this test
// program starts, before a machine with extended memory exists, it could
// never save the screen and so never open. Each test builds it anew.
class PathSetting : public BootDrive {
 protected:
  void SetUp() override {
    BootDrive::SetUp();
    admin_dialog.~Dialog();
    new (&admin_dialog) Dialog();
  }
};

bool ran_regedit() {
  for (const std::string& c : BootDrive::commands())
    if (c.find("regedit") != std::string::npos) return true;
  return false;
}

TEST_F(PathSetting, OnlyTheAdministratorWholeGetsThePathDialog) {
  const std::string live = read("C:\\WINDOWS\\SYSTEM.DAT");
  // Each login is refused with a box; Tab, Enter and Esc after it would act in
  // a path dialog, had one opened.
  for (const char* login : {"text zhang\nkey tab\ntext 8888\nkey enter\n",
                            "text adm\nkey tab\ntext 1234\nkey enter\n",
                            "text ADMIN\nkey tab\ntext 1234\nkey enter\n",
                            "text admin\nkey tab\ntext 123\nkey enter\n"}) {
    pc::machine().transcript.clear_captured();
    script(std::string(login) + "key enter\nkey tab\nkey enter\nkey enter\nkey esc\n");
    run_path_admin_dialog();
    EXPECT_FALSE(ran_regedit()) << login;
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.DAT"), live) << login;
    // The refusal box took one key; what is left would have driven the path
    // dialog.
    EXPECT_FALSE(script_spent()) << login;
    pc::machine().input = {};
  }
  EXPECT_EQ(is_administrator("admin", "1234"), 1);

  // The whole login opens the path dialog, which takes the Esc that the
  // refused ones left waiting.
  script("text admin\nkey tab\ntext 1234\nkey enter\nkey esc\n");
  run_path_admin_dialog();
  EXPECT_TRUE(script_spent());
  EXPECT_FALSE(ran_regedit());
}

}  // namespace
}  // namespace boot_test
