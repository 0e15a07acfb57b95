// A fresh machine for the tests of the pinyin bar, the text field, the groups,
// the lists and the message box: video card and drivers wired as the machine
// wires them, 640x480 in 16 colours, the mouse driver loaded and started with
// its pointer hidden (so that it never draws into the planes), the transcript
// captured. Keys and mouse moves come from input scripts.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "platform/devices/driver_wiring.h"
#include "platform/devices/vga.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory_map.h"
#include "toolkit/graphics/graphics_init.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/soft_mouse.h"

namespace tki_test {

class InputMachine : public ::testing::Test {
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
    ASSERT_EQ(init_graphics(0), 1);
    m.mouse_driver_loaded = true;
    ASSERT_EQ(mouse_init(), 1);
    mouse_hide();
  }

  void TearDown() override {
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

  // Beeps (200 Hz) sounded since the machine was reset.
  static int beeps() {
    int n = 0;
    for (const pc::ToneRecord& t : pc::machine().speaker.tones()) n += t.hz == 200 ? 1 : 0;
    return n;
  }
  // The key waiting in the BIOS ring, 0 for none.
  static std::uint16_t waiting_key() { return pc::bioskey(1); }

  static std::uint8_t pixel(int x, int y) { return pc::machine().vga.pixel(x, y); }
  static std::vector<std::uint8_t> screen() { return area(0, 0, 639, 479); }
  static std::vector<std::uint8_t> area(int x1, int y1, int x2, int y2) {
    std::vector<std::uint8_t> s;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) s.push_back(pc::machine().vga.pixel(x, y));
    return s;
  }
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
  static pc::viewporttype viewport() {
    pc::viewporttype vp{};
    pc::getviewsettings(&vp);
    return vp;
  }
};

}  // namespace tki_test
