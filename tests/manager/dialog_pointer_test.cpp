// Where the pointer stands when a dialog of the function menu comes up: each
// action parks it at (400, 300) before it builds its dialog, wherever the
// menu left it.
#include <string>
#include <utility>

#include "manager/function_menu.h"
#include "tests/manager/accounts_fixture.h"
#include "toolkit/graphics/mouse.h"

namespace accounts_test {
namespace {

using DialogPointer = AccountDrive;

TEST_F(DialogPointer, EachDialogOpensWithThePointerAt400And300) {
  const struct {
    const char* what;
    void (*action)();
  } cases[] = {
      {"create system", show_create_system_dialog},   {"create user", show_create_user_dialog},
      {"system settings", show_system_settings_dialog}, {"user settings", show_user_settings_dialog},
      {"background", show_background_dialog},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    // The pointer where the menu's item was clicked.
    mouse_set_pos(60, 105);
    std::pair<int, int> at{-1, -1};
    pc::machine().input.set_shot_sink([&at](const std::string&) {
      at = {pc::machine().mouse.x(), pc::machine().mouse.y()};
    });
    script("shot open.png\nkey esc\n");
    c.action();
    EXPECT_TRUE(all_read());
    EXPECT_EQ(at, std::make_pair(400, 300));
  }
}

}  // namespace
}  // namespace accounts_test
