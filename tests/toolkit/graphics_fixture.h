// A fresh machine for the tests of graphics start-up, drawing, the speaker,
// the keyboard buffer, the batch runner and the file checks: a temporary
// folder as C:, the video card and the drivers wired as the machine wires
// them, the transcript captured, the graphics library and the start-up's
// module state as a newly started program has them.
#pragma once
#include "machine_fixture.h"

namespace tk_test {

class GraphicsMachine : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    forget_graphics_module();
    map_temp_drive("kpc-tkg");
  }
};

}  // namespace tk_test
