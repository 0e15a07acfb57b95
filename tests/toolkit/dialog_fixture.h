// A fresh machine for the tests of buttons, dialogs and pop-up menus: the
// video card and the drivers wired as the machine wires them, 640x480 in 16
// colours, the mouse driver loaded and started with its pointer hidden (so
// that it never draws into the planes the tests read), the mouse module's
// state as a program starts it, and the transcript captured.
//
// Actions are plain functions: the tests count them in `hits`, indexed by the
// template argument of `hit`, and can close a dialog from one.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/bios.h"
#include "toolkit/controls/control.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/windows/dialog.h"

namespace tkd_test {

inline std::array<int, 8> hits{};
template <int N>
void hit() {
  ++hits[N];
}

// What an action sees when it runs, for the tests that look at the screen
// or the mouse from inside one.
inline std::function<void()> on_action;
inline void run_on_action() {
  if (on_action) on_action();
}

inline Dialog* closing_dialog = nullptr;
inline void close_dialog_action() {
  ++hits[7];
  if (closing_dialog) closing_dialog->close();
}

// A control that records the keys given to it and, as a text field does,
// runs its action on Enter without using the key up.
class KeyProbe : public Control {
 public:
  void on_key(std::uint16_t key) override {
    if (!shown) return;
    keys.push_back(key);
    if (key == KEY_ENTER) action();
  }
  std::vector<std::uint16_t> keys;
};

class UiMachine : public tk_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    hits = {};
    on_action = nullptr;
    closing_dialog = nullptr;
    start_screen_and_mouse();
  }

  void TearDown() override {
    on_action = nullptr;
    closing_dialog = nullptr;
    MachineTest::TearDown();
    tk_test::forget_mouse_state();
  }

  // Every pixel of the screen.
  static std::vector<std::uint8_t> screen() { return area(0, 0, 639, 479); }

  // Polls the mouse as a program's loop would until the script is spent.
  static void deliver_script() {
    for (int i = 0; i < 100000 && !script_spent(); ++i) mouse_buttons();
    ASSERT_TRUE(script_spent());
  }
};

}  // namespace tkd_test
