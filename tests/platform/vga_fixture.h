// A fresh machine for the video tests: transcript captured, the card wired to
// int 10h and the A000h window, the graphics library as a new program has it.
#pragma once
#include <gtest/gtest.h>

#include "platform/bgi.h"
#include "platform/bios.h"
#include "platform/devices/vga.h"
#include "platform/machine.h"

namespace pc::vga_test {

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override { fresh(); }

  static void fresh() {
    bgi_forget();
    Machine& m = machine();
    m.reset();
    m.transcript.capture(true);
    m.transcript.clear_captured();
    wire_video(m.vga);
  }

  static Vga& vga() { return machine().vga; }

  static void gc(std::uint8_t index, std::uint8_t value) {
    outportb(0x3CE, index);
    outportb(0x3CF, value);
  }
  static void seq(std::uint8_t index, std::uint8_t value) {
    outportb(0x3C4, index);
    outportb(0x3C5, value);
  }

  // Graphics through the EGAVGA driver in 640x480x16; fails the test if not.
  static void start_vga16() {
    registerbgidriver(EGAVGA_driver);
    std::int16_t driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
  }
};

}  // namespace pc::vga_test
