// A fresh machine for the tests of the shared data files and the common
// routines: a fresh Windows 98 drive C: in a temp folder with the install
// folder C:\KOBATRE, the real-mode environment, the transcript captured, and
// the boot program's copy of the routines with the drive's Windows folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/routines.h"
#include "platform/dos/filesystem.h"
#include "platform/fixtures/windows_drive.h"
#include "platform/machine.h"
#include "platform/run_options.h"
#include "tests/platform/drive_files.h"

namespace common_test {

class CommonDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "kpc-common-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
    std::string error;
    ASSERT_TRUE(pc::make_windows_drive(root_, "base", error)) << error;
    pc::Machine& m = pc::machine();
    m.reset();
    ASSERT_TRUE(m.fs.map_drive('C', root_));
    ASSERT_EQ(m.fs.set_current_drive('C'), 0);
    pc::set_default_environment(pc::RunMode::RealMode);
    ASSERT_EQ(m.fs.make_dir("C:\\KOBATRE"), 0);
    m.transcript.capture(true);
    m.transcript.clear_captured();
    use(Program::Boot);
  }

  void TearDown() override {
    pc::Machine& m = pc::machine();
    m.fs.close_all();
    m.transcript.clear_captured();
    m.transcript.capture(false);
    m.reset();
    set_common_program(Program::Boot);
    take_windows_folder("");
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

  // One program's copy of the routines, with the drive's Windows folder.
  static void use(Program p) {
    set_common_program(p);
    ASSERT_EQ(take_windows_folder(pc::kFixtureWindowsFolder), 1);
  }

  static pc::dos::FileSystem& fs() { return pc::machine().fs; }

  static void write(const std::string& path, const std::string& bytes) {
    fs().set_attr(path, 0);
    pc::drive_files::write(path, bytes);
  }
  // The bytes of a file; "<missing>" when it does not open.
  static std::string read(const std::string& path) { return pc::drive_files::read(path); }
  static std::uint8_t attr(const std::string& path) { return pc::drive_files::attr(path); }

  // The exec lines of the transcript since the last clear.
  static std::vector<std::string> execs() {
    std::vector<std::string> out;
    for (const auto& e : pc::machine().transcript.captured())
      if (e.rfind("exec ", 0) == 0) out.push_back(e);
    return out;
  }
  static std::vector<std::string> events() { return pc::machine().transcript.captured(); }
  static void clear_events() { pc::machine().transcript.clear_captured(); }

  std::string root_;  // host folder of C:
};

// Little-endian bytes of a 16-bit value.
inline std::string le16(int v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// A string field of n bytes: the text, then zeros.
inline std::string field(const std::string& text, std::size_t n) {
  std::string f = text.substr(0, n);
  f.resize(n, '\0');
  return f;
}

}  // namespace common_test
