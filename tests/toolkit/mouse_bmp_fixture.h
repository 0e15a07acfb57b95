// A fresh machine for the tests of the mouse layer, the own pointer and the
// BMP pictures: a temporary folder as C:, the video card and the drivers
// wired as the machine wires them, the mouse module's state back to a
// program's start, and a log of the int 33h calls the toolkit makes.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/bios.h"
#include "platform/far_call.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/soft_mouse.h"

namespace tkm_test {

// One int 33h call as the toolkit made it.
struct MouseCall {
  std::uint16_t ax, bx, cx, dx;
  bool operator==(const MouseCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const MouseCall& c) {
  return o << std::hex << "{" << c.ax << "," << c.bx << "," << c.cx << "," << c.dx << "}" << std::dec;
}

class ToolkitMachine : public tk_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Every int 33h call is logged, then served by the driver.
    pc::set_interrupt_handler(0x33, [this](pc::REGS& r, pc::SREGS& s) {
      calls_.push_back({r.x.ax, r.x.bx, r.x.cx, r.x.dx});
      pc::machine().mouse.int33(r, s);
    });
    tk_test::forget_mouse_module();
    map_temp_drive("kpc-tk");
  }

  void TearDown() override {
    soft_mouse.shutdown();
    MachineTest::TearDown();
  }

  // 640x480 in 16 colours, as the programs run.
  static void start_vga16() {
    std::int16_t driver = pc::registerbgidriver(pc::EGAVGA_driver), mode = pc::VGAHI;
    ASSERT_EQ(driver, pc::VGA);
    pc::initgraph(&driver, &mode, "");
    ASSERT_EQ(pc::graphresult(), pc::grOk);
  }

  // A 256-colour mode of a Trident card (TVGA256) or another Super VGA
  // (SVGA256), with that card in the machine.
  static void start_256(pc::VideoCard card, std::int16_t mode) {
    pc::machine().vga.set_card(card);
    const bool trident = pc::machine().vga.is_trident();
    std::int16_t driver = pc::installuserdriver(trident ? "TVGA256" : "SVGA256", nullptr);
    pc::registerbgidriver(trident ? pc::TVGA256_driver : pc::SVGA256_driver);
    pc::initgraph(&driver, &mode, "");
    ASSERT_EQ(pc::graphresult(), pc::grOk);
    ASSERT_EQ(pc::getmaxcolor(), 255);
  }

  static void load_mouse_driver() { pc::machine().mouse_driver_loaded = true; }

  // Polls the mouse (int 33h function 3, bypassing the log) until the
  // script is spent.
  void deliver_script() {
    for (int i = 0; i < 1000 && !pc::machine().input.spent(); ++i) {
      pc::REGS r{};
      r.x.ax = 3;
      pc::SREGS s{};
      pc::machine().mouse.int33(r, s);
    }
    ASSERT_TRUE(pc::machine().input.spent());
  }

  // Everything the screen shows from video memory and the DAC.
  static std::vector<std::uint8_t> screen_state() {
    const pc::Vga& v = pc::machine().vga;
    std::vector<std::uint8_t> s;
    if (v.kind() == pc::Vga::Kind::Planar16) {
      for (int p = 0; p < 4; ++p)
        for (std::uint32_t o = 0; o < static_cast<std::uint32_t>(v.bytes_per_row() * v.height()); ++o)
          s.push_back(v.plane_byte(p, o));
    } else {
      for (std::uint32_t a = 0; a < static_cast<std::uint32_t>(v.width() * v.height()); ++a)
        s.push_back(v.linear_byte(a));
    }
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) s.push_back(v.dac(i, c));
    return s;
  }

  // Fills the screen with a pattern of every colour the mode has.
  static void fill_pattern() {
    const int colours = pc::getmaxcolor() + 1;
    for (int y = 0; y <= pc::getmaxy(); ++y) {
      for (int x = 0; x <= pc::getmaxx(); ++x)
        pc::putpixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                     static_cast<std::int16_t>((x * 7 + y * 3) % colours));
    }
  }

  std::string read_file(const std::string& name) {
    std::ifstream in(drive() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::vector<MouseCall> calls_;
};

}  // namespace tkm_test
