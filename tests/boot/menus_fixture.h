// A fresh machine for the in-process tests of the boot program's menus and
// registry set-up: the installed demo drive as C: in a temp folder, the
// real-mode environment with C:\ current, the devices wired and graphics
// started as a dialog test has them, and the boot program's copy of the
// common routines with the drive's Windows folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/records.h"
#include "common/routines.h"
#include "common/system_list.h"
#include "platform/registry/hive.h"
#include "tests/fixtures/installed_machine.h"

namespace boot_test {

inline const std::string kShellKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
inline const std::string kVersionKey = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion";

class BootDrive : public fixtures_test::InstalledMachine {
 protected:
  void SetUp() override { start("kpc-boot", "", pc::RunMode::RealMode, Program::Boot); }
  void TearDown() override { stop(); }

 public:
  static std::string value(const std::string& hive_path, const std::string& key, const std::string& name) {
    return pc::reg::hive_value(read(hive_path), key, name).value_or("<none>");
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
};

}  // namespace boot_test
