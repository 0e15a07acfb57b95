// The fresh machine the toolkit's fixtures build on: the machine reset, the
// interrupt handlers and the memory map emptied, the video card and the
// drivers wired as the machine wires them, the transcript captured and the
// graphics library's state forgotten. A fixture adds what its tests need: a
// temporary host folder as C:, the toolkit modules' state as a newly started
// program has it, graphics or the mouse driver started.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bgi.h"
#include "platform/devices/driver_wiring.h"
#include "platform/devices/vga.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory_map.h"
#include "toolkit/graphics/graphics_init.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/soft_mouse.h"

namespace tk_test {

inline void fresh_machine() {
  pc::Machine& m = pc::machine();
  m.reset();
  pc::clear_interrupt_handlers();
  pc::clear_memory_map();
  pc::wire_video(m.vga);
  pc::wire_drivers(m);
  m.transcript.capture(true);
  m.transcript.clear_captured();
  pc::bgi_forget();
}

// The graphics start-up's module state as a program starts with it.
inline void forget_graphics_module() { graphics_mode = graphics_driver = tvga_active = svga_active = 0; }

// The mouse module's driver state as a program starts with it.
inline void forget_mouse_state() {
  mouse_driver_active = mouse_soft_active = mouse_driver_present = mouse_cursor_kind = 0;
}
// The same, and the own pointer too.
inline void forget_mouse_module() {
  soft_mouse = SoftMouse();
  forget_mouse_state();
}

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh_machine(); }

  // Graphics closed, the machine reset and the temporary C: removed.
  void TearDown() override {
    pc::closegraph();
    pc::bgi_forget();
    pc::machine().reset();
    pc::machine().transcript.clear_captured();
    remove_drive();
  }

  // 640x480 in 16 colours from a fresh start-up, the mouse driver loaded and
  // started with its pointer hidden (so that it never draws into the planes
  // the tests read).
  static void start_screen_and_mouse() {
    forget_graphics_module();
    forget_mouse_module();
    ASSERT_EQ(init_graphics(0), 1);
    pc::machine().mouse_driver_loaded = true;
    ASSERT_EQ(mouse_init(), 1);
    mouse_hide();
  }

  // An empty temporary host folder, named after `prefix`, as C:.
  void map_temp_drive(const std::string& prefix) {
    std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    drive_ = templ;
    ASSERT_TRUE(pc::machine().fs.map_drive('C', drive_.string()));
  }
  void remove_drive() {
    if (!drive_.empty()) std::filesystem::remove_all(drive_);
  }
  const std::filesystem::path& drive() const { return drive_; }

  // A host file under C:\ (folders made as needed).
  void write_file(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((drive_ / name).parent_path());
    std::ofstream out(drive_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  static void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(pc::machine().input.parse(text, error)) << error;
  }
  static bool script_spent() { return pc::machine().input.spent(); }

  static std::uint8_t pixel(int x, int y) { return pc::machine().vga.pixel(x, y); }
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

 private:
  std::filesystem::path drive_;
};

}  // namespace tk_test
