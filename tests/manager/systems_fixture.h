// A machine for the in-process tests of the system dialogs: the installed
// demo drive as C: in a temp folder, a DOS window's environment with the
// root of C: current, graphics and the mouse driver as a dialog test has them, the real
// font of the install folder, and the management program's copy of the
// common routines with the drive's Windows folder.
//
// Message boxes are recognised by their picture: a shot taken while a box is
// up shows, inside the box's rectangle, exactly what message_box draws for
// that title and text on a screen of its own.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/account_file.h"
#include "common/auto_boot.h"
#include "common/records.h"
#include "common/routines.h"
#include "common/shared_file.h"
#include "common/system_list.h"
#include "fixtures/installed_drive.h"
#include "manager/tool_state.h"
#include "platform/bgi.h"
#include "platform/devices/screenshot.h"
#include "platform/dos/filesystem.h"
#include "platform/machine.h"
#include "platform/run_options.h"
#include "tests/platform/runner_helpers.h"
#include "tests/toolkit/dialog_fixture.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/windows/message_box.h"

namespace manager_test {

// The rectangle message_box puts a box of this text in, on 640x480, without
// the shadow at its right and bottom edges, where the screen under it shows.
struct BoxRect {
  int x1, y1, x2, y2;
};
inline BoxRect box_rect(const std::string& text) {
  const int len = static_cast<int>(text.size());
  int w = 8 * len + 40;
  if (w < 300) w = 300;
  if (w > 624) w = 624;
  const int x = (639 - w) / 2 - 5;
  const int y = (479 - 160) / 2 - 5;
  return {x, y, x + w - 6, y + 160 - 6};
}

// The pixels of a rectangle of a PNG file; empty when it does not read.
inline std::vector<std::uint32_t> png_area(const std::string& file, const BoxRect& r) {
  std::vector<std::uint32_t> rgb;
  int w = 0, h = 0;
  std::vector<std::uint32_t> out;
  if (!pc::read_png(file, rgb, w, h) || w != 640 || h != 480) return out;
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) out.push_back(rgb[static_cast<std::size_t>(y) * 640 + x]);
  return out;
}

class SystemsDrive : public tkd_test::UiMachine {
 protected:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "kpc-systems-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    root_ = templ;
    std::string error;
    ASSERT_TRUE(fixtures::make_installed_drive(root_ + "/c", "base",
                                               kpc_test::build_dir() + "/assets/clib16j.dot", error))
        << error;
    std::filesystem::create_directories(root_ + "/shots");
    UiMachine::SetUp();
    pc::Machine& m = pc::machine();
    m.settings.shots_dir = root_ + "/shots";
    ASSERT_TRUE(m.fs.map_drive('C', root_ + "/c"));
    ASSERT_EQ(m.fs.set_current_drive('C'), 0);
    ASSERT_EQ(m.fs.change_dir("C:\\"), 0);
    pc::set_default_environment(pc::RunMode::DosWindow);
    set_common_program(Program::Manager);
    ASSERT_EQ(take_windows_folder("C:\\WINDOWS"), 1);
    font_open("c:\\kobatre\\");
    tool_current_system = 1;
    tool_system_count = 3;
  }

  void TearDown() override {
    pc::machine().fs.close_all();
    UiMachine::TearDown();
    take_windows_folder("");
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

 public:
  static void feed(const std::string& text) { script(text); }
  static bool fed() { return script_spent(); }
  static pc::dos::FileSystem& fs() { return pc::machine().fs; }

  // A file's bytes through DOS, or "<missing>".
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
  static bool exists(const std::string& path) {
    std::uint8_t attr = 0;
    return fs().get_attr(path, attr) == 0;
  }
  static int attr_of(const std::string& path) {
    std::uint8_t a = 0;
    return fs().get_attr(path, a) == 0 ? a : -1;
  }

  // The records as the files hold them.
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
  static SystemEntry entry(int position) {
    SystemEntry e;
    pc::Stream* s = pc::fopen(kSystemListPath, "rb");
    EXPECT_NE(s, nullptr);
    if (s) {
      EXPECT_EQ(read_system_entry(s, position, e), 1) << position;
      pc::fclose(s);
    }
    return e;
  }
  static void set_entry(int position, const SystemEntry& e) {
    pc::Stream* s = open_shared_file(kSystemListPath, "r+b");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(write_system_entry(s, position, e), 1);
    pc::fclose(s);
  }
  static void set_header(const SystemListHeader& h) {
    pc::Stream* s = open_shared_file(kSystemListPath, "r+b");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(write_system_list_header(s, h), 1);
    pc::fclose(s);
  }
  // The allowed positions of every account, up to each list's 0 word.
  static std::vector<std::vector<int>> allowed() {
    std::vector<std::vector<int>> out;
    pc::Stream* s = open_account_file("rb");
    EXPECT_NE(s, nullptr);
    if (!s) return out;
    for (int k = 1; k <= account_count(s); ++k) {
      AccountEntry a;
      EXPECT_EQ(read_account(s, k, a), 1);
      std::vector<int> list;
      for (int w = 0; w < kAllowedSystemsCount && a.allowed_systems[w] != 0; ++w)
        list.push_back(a.allowed_systems[w]);
      out.push_back(list);
    }
    pc::fclose(s);
    return out;
  }
  static void set_delay(int wait, int position) {
    AutoBootSetting s;
    s.wait_seconds = static_cast<std::int16_t>(wait);
    s.system_position = static_cast<std::int16_t>(position);
    ASSERT_EQ(write_auto_boot_setting(s), 1);
  }

  // The command lines the interpreter ran, as the transcript gives them.
  static std::vector<std::string> commands() {
    std::vector<std::string> out;
    for (const std::string& l : pc::machine().transcript.captured())
      if (l.rfind("exec ", 0) == 0) out.push_back(l);
    return out;
  }

  std::string shot_path(const std::string& name) const { return root_ + "/shots/" + name; }

  // Whether the shot shows the box of this title and text (GB2312): the
  // box's rectangle compared with message_box's own drawing of it. Call it
  // once the run's script is spent.
  ::testing::AssertionResult shows_box(const std::string& shot, const char* title, const char* text) {
    const BoxRect r = box_rect(text);
    const std::vector<std::uint32_t> got = png_area(shot_path(shot), r);
    if (got.empty()) return ::testing::AssertionFailure() << "no shot " << shot;
    const std::string ref = "ref-" + std::to_string(++refs_) + ".png";
    std::string error;
    if (!pc::machine().input.parse("shot " + ref + "\nkey enter\n", error))
      return ::testing::AssertionFailure() << error;
    pc::setviewport(0, 0, 639, 479, 1);
    pc::setfillstyle(pc::SOLID_FILL, 0);
    pc::bar(0, 0, 639, 479);
    message_box(title, text, 1, 14, 9);
    const std::vector<std::uint32_t> want = png_area(shot_path(ref), r);
    if (want.empty()) return ::testing::AssertionFailure() << "no reference for " << shot;
    if (want != got) {
      int n = 0, fx = -1, fy = -1;
      const int w = r.x2 - r.x1 + 1;
      for (std::size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i]) {
          if (n++ == 0) fx = static_cast<int>(i) % w + r.x1, fy = static_cast<int>(i) / w + r.y1;
        }
      return ::testing::AssertionFailure() << shot << " shows another box (" << n << " pixels differ, first at "
                                           << fx << "," << fy << ")";
    }
    return ::testing::AssertionSuccess();
  }

  std::string root_;
  int refs_ = 0;
};

}  // namespace manager_test
