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
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/account_file.h"
#include "common/auto_boot.h"
#include "common/shared_file.h"
#include "manager/tool_state.h"
#include "platform/bgi.h"
#include "platform/devices/screenshot.h"
#include "tests/fixtures/installed_machine.h"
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

class SystemsDrive : public fixtures_test::InstalledMachine {
 protected:
  void SetUp() override {
    start("kpc-systems", "c", pc::RunMode::DosWindow, Program::Manager);
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(root_ + "/shots");
    pc::machine().settings.shots_dir = root_ + "/shots";
    font_open("c:\\kobatre\\");
    tool_current_system = 1;
    tool_system_count = 3;
  }
  void TearDown() override { stop(); }

 public:
  static void feed(const std::string& text) { script(text); }
  static bool fed() { return script_spent(); }

  // The records as the files hold them.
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

  int refs_ = 0;
};

}  // namespace manager_test
