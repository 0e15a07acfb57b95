// A fresh machine for the tests of the pinyin bar, the text field, the groups,
// the lists and the message box: video card and drivers wired as the machine
// wires them, 640x480 in 16 colours, the mouse driver loaded and started with
// its pointer hidden (so that it never draws into the planes), the transcript
// captured. Keys and mouse moves come from input scripts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/bios.h"
#include "toolkit/graphics/mouse.h"

namespace tki_test {

class InputMachine : public tk_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    start_screen_and_mouse();
  }

  void TearDown() override {
    MachineTest::TearDown();
    tk_test::forget_mouse_state();
  }

  // Beeps (200 Hz) sounded since the machine was reset.
  static int beeps() {
    int n = 0;
    for (const pc::ToneRecord& t : pc::machine().speaker.tones()) n += t.hz == 200 ? 1 : 0;
    return n;
  }
  // The key waiting in the BIOS ring, 0 for none.
  static std::uint16_t waiting_key() { return pc::bioskey(1); }

  static std::vector<std::uint8_t> screen() { return area(0, 0, 639, 479); }
  static pc::viewporttype viewport() {
    pc::viewporttype vp{};
    pc::getviewsettings(&vp);
    return vp;
  }
};

}  // namespace tki_test
