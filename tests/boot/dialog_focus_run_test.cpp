// Keyboard focus in the boot program's dialogs through pc boot on the
// installed drive, read off the screenshots by the red (colour 12) focus
// marks: a button's triangle, a list's triangle, a text field's and the close
// box's underscore.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/screenshot.h"
#include "platform/registry/hive.h"
#include "tests/platform/runner_helpers.h"

namespace {

namespace fs = std::filesystem;
using kpc_test::joined;

constexpr std::uint32_t kFocusRed = 0xFF5555;  // colour 12 of the palette

struct Rect {
  const char* what;
  int x1, y1, x2, y2;
};

class DialogFocusRun : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = dir_.path() / "c";
    const kpc_test::HostRun made = kpc_test::run_pc({"make-drive", "--installed", c_.string()});
    ASSERT_EQ(made.status, 0) << joined(made.lines);
  }

  void boot(const std::string& script) {
    const fs::path f = dir_.path() / "script.txt";
    kpc_test::write_file(f, script);
    const kpc_test::HostRun r = kpc_test::run_pc(
        {"boot", "--script", f.string(), "--shots", shots().string(), "--drive", "C=" + c_.string()});
    ASSERT_EQ(r.status, 0) << joined(r.lines);
  }

  fs::path shots() const { return dir_.path() / "shots"; }

  // The element of `places` that holds the red focus mark in a screenshot:
  // exactly one must, else the names of all that do.
  std::string focused(const std::string& shot, const std::vector<Rect>& places) const {
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    if (!pc::read_png((shots() / shot).string(), rgb, w, h)) return "<no " + shot + ">";
    std::string marked;
    for (const Rect& r : places) {
      bool red = false;
      for (int y = r.y1; y <= r.y2 && !red; ++y)
        for (int x = r.x1; x <= r.x2 && !red; ++x) red = rgb[static_cast<std::size_t>(y) * w + x] == kFocusRed;
      if (red) marked += marked.empty() ? r.what : std::string(" and ") + r.what;
    }
    return marked.empty() ? "nothing" : marked;
  }

  std::optional<std::string> program_files(const char* hive) const {
    return pc::reg::hive_value(kpc_test::read_file(c_ / "WINDOWS" / hive),
                               "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion",
                               "ProgramFilesDir");
  }

  kpc_test::TempDir dir_;
  fs::path c_;
};

// The pending system's path question at the start (text field and OK): Tab
// goes from the field to the close box, which shows its focus by its red
// underscore, then to OK and back to the field, the dialog's fixed order.
TEST_F(DialogFocusRun, PathQuestionTabsFromTheFieldToTheCloseBoxThenOk) {
  std::string script = "wait 1000\nshot tab0.png\n";
  for (int i = 1; i <= 3; ++i) script += "key tab\nwait 200\nshot tab" + std::to_string(i) + ".png\n";
  boot(script);
  const std::vector<Rect> places = {
      {"field", 140, 235, 490, 262}, {"close box", 143, 162, 167, 186}, {"OK", 285, 270, 385, 305}};
  const char* expected[] = {"field", "close box", "OK", "field"};
  for (int i = 0; i <= 3; ++i)
    EXPECT_EQ(focused("tab" + std::to_string(i) + ".png", places), expected[i]) << "after " << i << " Tabs";
}

// The administrator's path dialog after one "更改": the button that ran keeps
// the focus, so Down reaches the button and not the list; Tab goes on to
// "退出", the close box and the list, where Down moves the selection, and a
// second "更改" acts on the system then selected.
TEST_F(DialogFocusRun, PathDialogKeepsTheFocusOnChangeAfterARound) {
  const auto new_path = [](const char* path) {
    std::string s = "key end\n";
    for (int i = 0; i < 12; ++i) s += "key backspace\n";
    return s + "text " + path + "\nkey enter\nwait 800\n";
  };
  boot("wait 1000\nkey enter\nwait 1000\nkey esc\nwait 500\n"
       "key down\nkey enter\nwait 500\n"
       "text admin\nkey tab\ntext 1234\nkey enter\nwait 800\n"
       "shot opened.png\nkey tab\nwait 300\nkey enter\nwait 500\n" +
       new_path("E:\\First") +
       "shot after.png\nkey down\nwait 300\n"
       "key tab\nwait 300\nshot tab1.png\nkey tab\nwait 300\nshot tab2.png\nkey tab\nwait 300\nshot tab3.png\n"
       "key down\nwait 300\nkey tab\nwait 300\nkey enter\nwait 500\n" +
       new_path("E:\\Second") + "key tab\nwait 300\nkey enter\nwait 500\n");
  const std::vector<Rect> places = {{"list", 185, 112, 306, 212},
                                    {"更改", 380, 138, 462, 172},
                                    {"退出", 380, 174, 462, 208},
                                    {"close box", 173, 93, 193, 113}};
  EXPECT_EQ(focused("opened.png", places), "list");
  EXPECT_EQ(focused("after.png", places), "更改");
  EXPECT_EQ(focused("tab1.png", places), "退出");
  EXPECT_EQ(focused("tab2.png", places), "close box");
  EXPECT_EQ(focused("tab3.png", places), "list");
  // The first change on the live system, the second on the list's second
  // system (stored as system 2): the Down on the button moved nothing.
  EXPECT_EQ(program_files("SYSTEM.DAT"), "E:\\First");
  EXPECT_EQ(program_files("VUDSYS2"), "E:\\Second");
  EXPECT_EQ(program_files("VUDSYS3"), "D:\\GAMES");  // the question at the start
  EXPECT_FALSE(fs::exists(c_ / "VUDTEMP.REG"));
}

}  // namespace
