// A fresh machine for the tests of graphics start-up, drawing, the speaker,
// the keyboard buffer, the batch runner and the file checks: a temporary
// folder as C:, the video card and the drivers wired as the machine wires
// them, the transcript captured, the graphics library and the start-up's
// module state as a newly started program has them.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bgi.h"
#include "platform/devices/driver_wiring.h"
#include "platform/devices/vga.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory_map.h"
#include "toolkit/graphics/graphics_init.h"

namespace tk_test {

class GraphicsMachine : public ::testing::Test {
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

    std::string templ = (std::filesystem::temp_directory_path() / "kpc-tkg-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    drive_ = templ;
    ASSERT_TRUE(m.fs.map_drive('C', drive_.string()));
  }

  void TearDown() override {
    pc::closegraph();
    pc::bgi_forget();
    pc::machine().reset();
    pc::machine().transcript.clear_captured();
    if (!drive_.empty()) std::filesystem::remove_all(drive_);
  }

  static std::uint8_t pixel(int x, int y) { return pc::machine().vga.pixel(x, y); }

  // A host file under C:\ (folders made as needed).
  void write_file(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories((drive_ / name).parent_path());
    std::ofstream out(drive_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::filesystem::path& drive() const { return drive_; }

 private:
  std::filesystem::path drive_;
};

}  // namespace tk_test
