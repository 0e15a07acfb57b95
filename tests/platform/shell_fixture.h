// A Windows 9x-like drive C: in a temp folder for the interpreter tests: the
// Windows folder with its tools as marker files, the install folder with the
// mouse driver file, COMSPEC and PATH set, the transcript captured.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drive_files.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/shell/programs.h"
#include "platform/shell/shell.h"

namespace pc::shell_test {

// Gives each test a reset machine whose drive C: is a new host folder holding just enough Windows
// files for the shell to find its external programs. SetUp maps the folder first, because the
// folders and files after it are made through the drive. The static helpers all reach the same
// machine(), so a test runs a line with run() and then reads the result back from the drive or
// from the captured transcript. TearDown resets that machine before it deletes the host folders.
class ShellDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine& m = machine();
    m.reset();
    root_ = make_temp();
    ASSERT_TRUE(m.fs.map_drive('C', root_));
    ASSERT_EQ(m.fs.set_current_drive('C'), 0);
    m.env.set("COMSPEC", "C:\\WINDOWS\\COMMAND.COM");
    m.env.set("PATH", "C:\\WINDOWS;C:\\WINDOWS\\COMMAND");
    mkdir("C:\\WINDOWS");
    mkdir("C:\\WINDOWS\\COMMAND");
    mkdir("C:\\KOBATRE");
    write("C:\\WINDOWS\\COMMAND.COM", program_marker("command"));
    write("C:\\WINDOWS\\COMMAND\\XCOPY.EXE", program_marker("xcopy"));
    write("C:\\WINDOWS\\COMMAND\\XCOPY32.MOD", "module");
    write("C:\\WINDOWS\\COMMAND\\DELTREE.EXE", program_marker("deltree"));
    write("C:\\WINDOWS\\COMMAND\\SCANDISK.EXE", program_marker("scandisk"));
    write("C:\\KOBATRE\\MOUSE.COM", program_marker("mouse"));
    // Capture starts after the drive is filled and is then emptied, so a test sees events of its
    // own commands.
    m.transcript.capture(true);
    m.transcript.clear_captured();
  }

  void TearDown() override {
    Machine& m = machine();
    m.transcript.clear_captured();
    m.transcript.capture(false);
    m.reset();
    for (const auto& d : temps_) {
      // With an error code remove_all does not throw; a folder that cannot be deleted does not
      // fail the test.
      std::error_code ec;
      std::filesystem::remove_all(d, ec);
    }
  }

  std::string make_temp() {
    std::string t = (std::filesystem::temp_directory_path() / "kpc-shell-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer with a closing zero.
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    EXPECT_NE(made, nullptr);
    temps_.push_back(made ? made : "");
    return temps_.back();
  }

  static dos::FileSystem& fs() { return machine().fs; }

  static void mkdir(const std::string& path, std::uint8_t attr = 0) {
    ASSERT_EQ(fs().make_dir(path), 0) << path;
    if (attr) {
      ASSERT_EQ(fs().set_attr(path, attr), 0) << path;
    }
  }

  static void write(const std::string& path, const std::string& content, std::uint8_t attr = 0) {
    // Stops here when the write failed, so no attribute is set on a missing file. The assertion
    // leaves this helper, not the calling test.
    ASSERT_NO_FATAL_FAILURE(drive_files::write(path, content));
    if (attr) {
      ASSERT_EQ(fs().set_attr(path, attr), 0) << path;
    }
  }

  // The content of a file; "<missing>" when it does not open.
  static std::string read(const std::string& path) { return drive_files::read(path); }
  static std::uint8_t attr(const std::string& path) { return drive_files::attr(path); }

  static int run(const std::string& line) { return shell().run_line(line); }

  static const std::vector<std::string>& events() { return machine().transcript.captured(); }
  static void clear_events() { machine().transcript.clear_captured(); }

  // The text events, without their leading word.
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& e : events())
      if (e.rfind("text ", 0) == 0) out.push_back(e.substr(5));
    return out;
  }

  static bool has_event(const std::string& line) {
    for (const auto& e : events())
      if (e == line) return true;
    return false;
  }

  // Queue the keys before run(), which returns after the command has ended. The unsigned loop
  // variable keeps bytes above 7Fh from turning negative.
  static void type(const std::string& keys) {
    for (unsigned char c : keys) machine().bda.ring_push(c);
  }

  std::string root_;
  std::vector<std::string> temps_;
};

}  // namespace pc::shell_test
