// Every button of the installer chosen by one plain click of the script,
// through pc win from the medium onto a fresh drive: the account dialog's
// OK, Cancel and close box, and the closing message's OK and close box.
#include <string>

#include "tests/setup/setup_fixture.h"

namespace {

using SetupClicks = setup_test::SetupRun;
namespace fs = std::filesystem;

const char* const kDone = "安装完成，请立即重启电脑!!!";

TEST_F(SetupClicks, EveryButtonTakesAPlainClick) {
  const std::string account = "wait 500\ntext admin\nkey tab\ntext 1234\nkey tab\ntext 1234\n";
  const std::string installed = account + "key enter\nwait 8000\nshot done.png\n";
  struct Case {
    const char* what;
    std::string before;
    const char* click;  // X Y
    std::string then;
    bool installs;  // the product is installed after it
  } cases[] = {
      {"the account dialog's OK", account, "242 356", "wait 8000\nshot done.png\nkey enter\n", true},
      {"the account dialog's Cancel", account, "388 356", "", false},
      {"the account dialog's close box", account, "184 153", "", false},
      {"the closing message's OK", installed, "401 286", "", true},
      {"the closing message's close box", installed, "180 168", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_drive();
    fs::remove_all(shots());
    // setup() fails the case unless the program ends by itself: a click
    // that is not taken leaves it waiting, and the run ends idle instead.
    setup(c.before + "click " + c.click + "\n" + c.then);
    EXPECT_EQ(fs::exists(host("KOBATRE/KOBATRE.EXE")), c.installs);
    if (c.installs) {
      EXPECT_TRUE(shows("done.png", kDone));
    }
  }
}

}  // namespace
