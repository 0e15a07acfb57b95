// The installer end to end: a fresh drive C: from pc make-drive and the
// installation medium from pc make-medium as D:, build/setup started from
// D:\ in a DOS window of Windows, then the drive read back through DOS and
// the screenshots read with the real font.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/charset.h"
#include "platform/devices/screenshot.h"
#include "tests/fixtures/drive_reader.h"
#include "tests/fixtures/screen_text.h"
#include "tests/platform/runner_helpers.h"

namespace setup_test {

namespace fs = std::filesystem;
using kpc_test::joined;
using Tree = std::map<std::string, std::string>;  // host path below the drive -> bytes

inline std::string utf8(const char* gb) { return pc::gb2312_to_utf8(gb); }

class SetupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = dir_.path() / "c";
    medium_ = dir_.path() / "medium";
    const kpc_test::HostRun drive = kpc_test::run_pc({"make-drive", c_.string()});
    ASSERT_EQ(drive.status, 0) << joined(drive.lines);
    const kpc_test::HostRun medium = kpc_test::run_pc({"make-medium", medium_.string()});
    ASSERT_EQ(medium.status, 0) << joined(medium.lines);
  }

  // D:\SETUP.EXE from D:\ with the script and options; the run must end well.
  // Before each shot the pointer is parked in the bottom-right corner.
  kpc_test::HostRun setup(const std::string& script, std::vector<std::string> options = {}) {
    const fs::path f = dir_.path() / "script.txt";
    kpc_test::write_file(f, fixtures_test::pointer_parked_before_shots(script));
    std::vector<std::string> args = {"win",     "--drive", "C=" + c_.string(), "--drive", "D=" + medium_.string(),
                                     "--cd",    "D:\\",    "--script",         f.string(), "--shots",
                                     shots().string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("D:\\SETUP.EXE");
    kpc_test::HostRun r = kpc_test::run_pc(args);
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    EXPECT_TRUE(has_line(r, "exit 0 D:\\SETUP.EXE")) << joined(r.lines);
    return r;
  }

  // The script of a whole installation: the account admin / 1234, then a
  // screenshot "done.png" of the closing message over the full progress bar.
  static std::string install_script() {
    return "wait 500\ntext admin\nkey tab\ntext 1234\nkey tab\ntext 1234\nkey enter\n"
           "wait 8000\nshot done.png\nkey enter\n";
  }

  // pc boot on drive C: with the script of the boot program's first start
  // (the hint, the path question), the system menu closed, and the user
  // menu's uninstall with the administrator admin / 1234, confirmed and the
  // note taken.
  kpc_test::HostRun first_start_and_uninstall() const { return first_start_and_uninstall_on(c_, dir_.path()); }
  static kpc_test::HostRun first_start_and_uninstall_on(const fs::path& drive, const fs::path& work) {
    const fs::path script = work / "uninstall.txt";
    kpc_test::write_file(script,
                         "wait 1000\nkey enter\nwait 1000\nkey enter\nwait 1000\nkey esc\nwait 500\n"
                         "key down\nwait 200\nkey down\nwait 200\nkey enter\nwait 500\n"
                         "text admin\nkey tab\ntext 1234\nkey enter\nwait 800\n"
                         "key enter\nwait 500\nkey enter\nwait 1000\n");
    return kpc_test::run_pc({"boot", "--drive", "C=" + drive.string(), "--script", script.string()});
  }

  fs::path shots() const { return dir_.path() / "shots"; }
  fs::path host(const std::string& below) const { return c_ / below; }
  // A file of the medium by its DOS name (GB2312).
  std::string medium_file(const char* name) const { return kpc_test::read_file(medium_ / utf8(name)); }

  // Drive C: made anew, fresh or with the product installed (the demo drive).
  void fresh_drive(bool installed = false) {
    fs::remove_all(c_);
    std::vector<std::string> args = {"make-drive", c_.string()};
    if (installed) args.push_back("--installed");
    const kpc_test::HostRun made = kpc_test::run_pc(args);
    ASSERT_EQ(made.status, 0) << joined(made.lines);
  }

  static bool has_line(const kpc_test::HostRun& r, const std::string& line) {
    for (const std::string& l : r.lines)
      if (l == line) return true;
    return false;
  }
  static int count_lines(const kpc_test::HostRun& r, const std::string& line) {
    int n = 0;
    for (const std::string& l : r.lines) n += l == line;
    return n;
  }

  // Every file of the drive but the attribute store, which every run writes.
  Tree tree() const {
    Tree out;
    for (const auto& e : fs::recursive_directory_iterator(c_)) {
      const std::string rel = fs::relative(e.path(), c_).generic_string();
      if (rel == ".kpc-attrs") continue;
      out[rel + (e.is_directory() ? "/" : "")] = e.is_regular_file() ? kpc_test::read_file(e.path()) : "";
    }
    return out;
  }

  // The paths whose bytes differ between two trees, or that only one holds.
  static std::string tree_diff(const Tree& want, const Tree& got) {
    std::string out;
    for (const auto& [path, bytes] : want)
      if (!got.count(path)) out += "missing " + path + "\n";
      else if (got.at(path) != bytes) out += "changed " + path + "\n";
    for (const auto& [path, bytes] : got)
      if (!want.count(path)) out += "new " + path + "\n";
    return out;
  }

  // A file's bytes read through DOS ("C:\\KOBATRE\\USER"); "<missing>" when
  // it does not open.
  std::string dos_file(const std::string& dos_path) const { return dos_file_on(c_, dos_path); }
  static std::string dos_file_on(const fs::path& drive, const std::string& dos_path) {
    fixtures_test::map_c(drive.string());
    const std::optional<std::string> bytes = fixtures_test::read_dos(dos_path);
    fixtures_test::unmap();
    return bytes ? *bytes : "<missing>";
  }
  // The DOS attributes (FA_DIREC included); -1 when the name is not there.
  int attributes(const std::string& dos_path) const { return attributes_on(c_, dos_path); }
  static int attributes_on(const fs::path& drive, const std::string& dos_path) {
    fixtures_test::map_c(drive.string());
    const int a = fixtures_test::attr_of(dos_path);
    fixtures_test::unmap();
    return a;
  }
  // The names (upper case, '/' between them) of the folders below a folder
  // of the drive.
  std::vector<std::string> folders_below(const std::string& below) const {
    std::vector<std::string> out;
    const fs::path root = host(below);
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_directory()) out.push_back(upper(fs::relative(e.path(), root).generic_string()));
    std::sort(out.begin(), out.end());
    return out;
  }
  // The bytes of the files of a host folder, in order (names aside).
  std::vector<std::string> contents_of(const std::string& below) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(host(below)))
      if (e.is_regular_file()) out.push_back(kpc_test::read_file(e.path()));
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string upper(std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  }

  // --- The screen. ---

  struct Shot {
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * w + x]; }
  };
  Shot shot(const std::string& name) const {
    Shot s;
    if (!pc::read_png((shots() / name).string(), s.rgb, s.w, s.h)) s.w = s.h = 0;
    return s;
  }

  // Where the screenshot shows the GB2312 text in one colour with the real
  // font (fixtures_test::find_text_in_png); nothing when it is shown nowhere.
  std::optional<std::pair<int, int>> find_text(const std::string& shot_name, const char* gb_text) const {
    return fixtures_test::find_text_in_png((shots() / shot_name).string(), gb_text);
  }
  bool shows(const std::string& shot_name, const char* gb_text) const {
    return find_text(shot_name, gb_text).has_value();
  }

  kpc_test::TempDir dir_;
  fs::path c_;
  fs::path medium_;
};

}  // namespace setup_test
