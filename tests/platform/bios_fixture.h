// A fresh machine for the tests of the BIOS services, the speaker and the
// input script: transcript captured, no mouse or shot sink.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/bios.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory_map.h"

namespace pc::bios_test {

class FreshMachine : public ::testing::Test {
 public:
  // A machine as after power-on, with the transcript captured and no mouse or
  // shot sink. Hooks and claims of the devices stay as the machine made them.
  static void fresh() {
    Machine& m = machine();
    m.reset();
    m.transcript.capture(true);
    m.transcript.clear_captured();
    m.input.set_mouse_sink(nullptr);
    m.input.set_shot_sink(nullptr);
  }

 protected:
  void SetUp() override {
    mouse_sink_ = machine().input.mouse_sink();
    shot_sink_ = machine().input.shot_sink();
    fresh();
  }
  void TearDown() override {
    fresh();
    machine().input.set_mouse_sink(mouse_sink_);
    machine().input.set_shot_sink(shot_sink_);
  }

  // Queues a script that must parse.
  static void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(machine().input.parse(text, error)) << error;
  }

  // A program's wait for a key: bioskey(1) until one is there, then bioskey(0).
  // 0xFFFFFFFF when none comes within the polls allowed.
  static std::uint32_t next_key(int polls = 100000) {
    for (int i = 0; i < polls; ++i)
      if (bioskey(1) != 0) return bioskey(0);
    return 0xFFFFFFFF;
  }

 private:
  Input::MouseSink mouse_sink_;
  Input::ShotSink shot_sink_;
};

}  // namespace pc::bios_test
