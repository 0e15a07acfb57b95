// A fresh machine for the in-process tests of the boot program's menus and
// registry set-up: the installed demo drive as C: in a temp folder, the
// real-mode environment with C:\ current, the devices wired and graphics
// started as a dialog test has them, and the boot program's copy of the
// common routines with the drive's Windows folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/records.h"
#include "common/routines.h"
#include "common/system_list.h"
#include "fixtures/installed_drive.h"
#include "platform/dos/filesystem.h"
#include "platform/machine.h"
#include "platform/registry/hive.h"
#include "platform/run_options.h"
#include "tests/platform/runner_helpers.h"
#include "tests/toolkit/dialog_fixture.h"

namespace boot_test {

inline const std::string kShellKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
inline const std::string kVersionKey = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion";

class BootDrive : public tkd_test::UiMachine {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "kpc-boot-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
    std::string error;
    ASSERT_TRUE(fixtures::make_installed_drive(root_, "base", kpc_test::build_dir() + "/assets/clib16j.dot",
                                               error))
        << error;
    UiMachine::SetUp();
    pc::Machine& m = pc::machine();
    ASSERT_TRUE(m.fs.map_drive('C', root_));
    ASSERT_EQ(m.fs.set_current_drive('C'), 0);
    ASSERT_EQ(m.fs.change_dir("C:\\"), 0);
    pc::set_default_environment(pc::RunMode::RealMode);
    set_common_program(Program::Boot);
    ASSERT_EQ(take_windows_folder("C:\\WINDOWS"), 1);
  }

  void TearDown() override {
    pc::machine().fs.close_all();
    UiMachine::TearDown();
    take_windows_folder("");
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

  // The helpers are open to the tests' own free functions too.
 public:
  static pc::dos::FileSystem& fs() { return pc::machine().fs; }

  // A file's bytes, or "<missing>".
  static std::string read(const std::string& path) {
    int h = -1;
    if (fs().open(path, pc::dos::Access::Read, h) != 0) return "<missing>";
    std::string out;
    char buf[512];
    std::uint32_t got = 0;
    while (fs().read(h, buf, sizeof buf, got) == 0 && got > 0) out.append(buf, got);
    fs().close(h);
    return out;
  }
  static void write(const std::string& path, const std::string& bytes) {
    std::uint8_t attr = 0;
    if (fs().get_attr(path, attr) == 0) {
      ASSERT_EQ(fs().set_attr(path, 0), 0);
    }
    int h = -1;
    ASSERT_EQ(fs().create(path, 0, h), 0) << path;
    std::uint32_t n = 0;
    ASSERT_EQ(fs().write(h, bytes.data(), static_cast<std::uint32_t>(bytes.size()), n), 0);
    ASSERT_EQ(fs().close(h), 0);
  }

  static std::string value(const std::string& hive_path, const std::string& key, const std::string& name) {
    return pc::reg::hive_value(read(hive_path), key, name).value_or("<none>");
  }

  // The header of win_str as the file holds it.
  static SystemListHeader header() {
    SystemListHeader h;
    pc::Stream* s = pc::fopen(kSystemListPath, "rb");
    EXPECT_NE(s, nullptr);
    if (s) {
      EXPECT_EQ(read_system_list_header(s, h), 1);
      pc::fclose(s);
    }
    return h;
  }
  static void set_header(int current, const char* pending) {
    pc::_dos_setfileattr(kSystemListPath, 0);
    pc::Stream* s = pc::fopen(kSystemListPath, "r+b");
    ASSERT_NE(s, nullptr);
    SystemListHeader h;
    ASSERT_EQ(read_system_list_header(s, h), 1);
    h.current_system = static_cast<std::uint8_t>(current);
    std::snprintf(h.pending_setup, sizeof h.pending_setup, "%s", pending);
    ASSERT_EQ(write_system_list_header(s, h), 1);
    pc::fclose(s);
  }

  // The command lines the interpreter ran, as the transcript gives them.
  static std::vector<std::string> commands() {
    std::vector<std::string> out;
    for (const std::string& l : pc::machine().transcript.captured())
      if (l.rfind("exec ", 0) == 0) out.push_back(l);
    return out;
  }

  std::string root_;
};

}  // namespace boot_test
