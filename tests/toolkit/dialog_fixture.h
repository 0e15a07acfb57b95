// A fresh machine for the tests of buttons, dialogs and pop-up menus: the
// video card and the drivers wired as the machine wires them, 640x480 in 16
// colours, the mouse driver loaded and started with its pointer hidden (so
// that it never draws into the planes the tests read), the mouse module's
// state as a program starts it, and the transcript captured.
//
// Actions are plain functions: the tests count them in `hits`, indexed by the
// template argument of `hit`, and can close a dialog from one.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "platform/devices/driver_wiring.h"
#include "platform/devices/vga.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory_map.h"
#include "toolkit/controls/control.h"
#include "toolkit/graphics/graphics_init.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/soft_mouse.h"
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

class UiMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::Machine& m = pc::machine();
    m.reset();
    pc::clear_interrupt_handlers();
    pc::clear_memory_map();
    pc::wire_video(m.vga);
    pc::wire_drivers(m);
    m.transcript.capture(true);
    m.transcript.clear_captured();
    pc::bgi_forget();
    graphics_mode = graphics_driver = tvga_active = svga_active = 0;
    soft_mouse = SoftMouse();
    mouse_driver_active = mouse_soft_active = mouse_driver_present = mouse_cursor_kind = 0;
    hits = {};
    on_action = nullptr;
    closing_dialog = nullptr;
    ASSERT_EQ(init_graphics(0), 1);
    m.mouse_driver_loaded = true;
    ASSERT_EQ(mouse_init(), 1);
    mouse_hide();
  }

  void TearDown() override {
    on_action = nullptr;
    closing_dialog = nullptr;
    pc::closegraph();
    pc::bgi_forget();
    mouse_driver_active = mouse_soft_active = mouse_driver_present = mouse_cursor_kind = 0;
    pc::machine().reset();
    pc::machine().transcript.clear_captured();
  }

  static void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(pc::machine().input.parse(text, error)) << error;
  }
  static bool script_spent() { return pc::machine().input.spent(); }

  static std::uint8_t pixel(int x, int y) { return pc::machine().vga.pixel(x, y); }

  // Every pixel of the screen.
  static std::vector<std::uint8_t> screen() {
    std::vector<std::uint8_t> s;
    s.reserve(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) s.push_back(pc::machine().vga.pixel(x, y));
    return s;
  }
  // The pixels of one rectangle, row by row.
  static std::vector<std::uint8_t> area(int x1, int y1, int x2, int y2) {
    std::vector<std::uint8_t> s;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) s.push_back(pc::machine().vga.pixel(x, y));
    return s;
  }
  // How many pixels of a rectangle have a colour.
  static int count_colour(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += pc::machine().vga.pixel(x, y) == colour ? 1 : 0;
    return n;
  }

  // Stripes of every colour over the whole screen, so that a restore shows.
  static void paint_background() {
    pc::setviewport(0, 0, 639, 479, 1);
    for (int i = 0; i * 10 < 640; ++i) {
      pc::setfillstyle(pc::SOLID_FILL, static_cast<std::int16_t>(i % 16));
      pc::bar(static_cast<std::int16_t>(i * 10), 0, static_cast<std::int16_t>(i * 10 + 9), 479);
    }
  }

  // Polls the mouse as a program's loop would until the script is spent.
  static void deliver_script() {
    for (int i = 0; i < 100000 && !script_spent(); ++i) mouse_buttons();
    ASSERT_TRUE(script_spent());
  }
};

}  // namespace tkd_test
