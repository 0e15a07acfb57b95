// A fresh machine for the tests of the mouse, XMS and disk drivers: transcript
// captured, the video card and the drivers wired as the machine wires them.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/devices/driver_wiring.h"
#include "platform/devices/vga.h"
#include "platform/far_call.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory_map.h"
#include "platform/run_options.h"
#include "platform/state_file.h"

namespace pc::drivers_test {

class DriversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine& m = machine();
    m.reset();
    clear_interrupt_handlers();
    clear_memory_map();
    wire_video(m.vga);
    wire_drivers(m);
    m.transcript.capture(true);
    m.transcript.clear_captured();
  }
  void TearDown() override {
    machine().reset();
    machine().transcript.clear_captured();
    if (!drive_.empty()) std::filesystem::remove_all(drive_);
  }

  // A machine set up from run options, with an empty C: drive; false, with
  // the message, when the options are refused.
  bool set_up(std::vector<std::string> args, std::string& error, RunMode mode = RunMode::RealMode) {
    drive_ = std::filesystem::temp_directory_path() /
             ("kpc-drivers-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(drive_);
    args.push_back("--drive");
    args.push_back("C=" + drive_.string());
    RunOptions o;
    if (!parse_run_options(args, kScopeMachine, o, error)) return false;
    return set_up_machine(o, mode, error);
  }

  static void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(machine().input.parse(text, error)) << error;
  }

  static void set_mode(std::uint8_t mode) {
    REGS r{};
    r.h.al = mode;
    int86(0x10, &r, &r);
  }

  static REGS mouse(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                    std::uint16_t dx = 0, std::uint16_t es = 0) {
    REGS r{};
    r.x.ax = ax;
    r.x.bx = bx;
    r.x.cx = cx;
    r.x.dx = dx;
    SREGS s{};
    s.es = es;
    int86x(0x33, &r, &r, &s);
    return r;
  }

  // Reads of the buttons (function 3) until they read so: how many it took
  // (at most 1000; -1 when they never did).
  static int reads_until(std::uint16_t buttons) {
    for (int n = 1; n <= 1000; ++n)
      if (mouse(3).x.bx == buttons) return n;
    return -1;
  }

 private:
  std::filesystem::path drive_;
};

}  // namespace pc::drivers_test
