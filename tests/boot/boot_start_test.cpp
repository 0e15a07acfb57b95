// The boot program end to end through pc boot on the installed drive: the
// early ends, the countdown and the switch it ends in, the switch's failures,
// the menus reached when no countdown runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/records.h"
#include "platform/charset.h"
#include "platform/registry/hive.h"
#include "tests/platform/runner_helpers.h"

namespace {

using kpc_test::joined;
namespace fs = std::filesystem;

std::string utf8(const char* gb) { return pc::gb2312_to_utf8(gb); }

class BootRun : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = dir_.path() / "c";
    const kpc_test::HostRun made = kpc_test::run_pc({"make-drive", "--installed", c_.string()});
    ASSERT_EQ(made.status, 0) << joined(made.lines);
  }

  fs::path kobatre(const char* name) const { return c_ / "KOBATRE" / name; }

  // current_system and pending_setup of win_str, written over the drive's.
  void set_header(int current, const char* pending) {
    std::string bytes = kpc_test::read_file(kobatre("WIN_STR"));
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(kSystemListHeaderSize));
    std::uint8_t raw[kSystemListHeaderSize];
    std::memcpy(raw, bytes.data(), sizeof raw);
    SystemListHeader h;
    unpack_system_list_header(raw, h);
    h.current_system = static_cast<std::uint8_t>(current);
    std::memset(h.pending_setup, 0, sizeof h.pending_setup);
    std::strncpy(h.pending_setup, pending, kPendingSetupSize);
    pack_system_list_header(h, raw);
    bytes.replace(0, sizeof raw, reinterpret_cast<const char*>(raw), sizeof raw);
    kpc_test::write_file(kobatre("WIN_STR"), bytes);
  }
  void set_delay(int seconds, int position) {
    AutoBootSetting s;
    s.wait_seconds = static_cast<std::int16_t>(seconds);
    s.system_position = static_cast<std::int16_t>(position);
    std::uint8_t raw[kAutoBootSettingSize];
    pack_auto_boot_setting(s, raw);
    kpc_test::write_file(kobatre("DELAY"), std::string(reinterpret_cast<const char*>(raw), sizeof raw));
  }
  // The list without its second entry: positions 1 and 2 hold the systems
  // numbered 1 and 3.
  void drop_second_entry() {
    std::string bytes = kpc_test::read_file(kobatre("WIN_STR"));
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kSystemListHeaderSize + 3 * kSystemEntrySize));
    bytes[1] = 2;
    bytes[2] = 0;
    bytes.erase(kSystemListHeaderSize + kSystemEntrySize, kSystemEntrySize);
    kpc_test::write_file(kobatre("WIN_STR"), bytes);
  }
  // A drive ready for a countdown: system 1 live, nothing pending.
  void countdown_drive(int seconds, int position) {
    set_header(1, "");
    set_delay(seconds, position);
  }

  kpc_test::HostRun boot(const std::string& script, std::vector<std::string> options = {}) {
    options.insert(options.begin(), "boot");
    return run(options, script);
  }
  // The runner's command and options (and command line) on the drive.
  kpc_test::HostRun run(std::vector<std::string> args, const std::string& script) {
    args.insert(args.begin() + 1, {"--drive", "C=" + c_.string()});
    if (!script.empty()) {
      const fs::path f = dir_.path() / "script.txt";
      kpc_test::write_file(f, script);
      args.insert(args.begin() + 1, {"--script", f.string()});
    }
    kpc_test::HostRun r = kpc_test::run_pc(args);
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    return r;
  }

  // "DIVISOR MS" of every tone line.
  static std::vector<std::string> tones(const kpc_test::HostRun& r) {
    std::vector<std::string> out;
    for (const std::string& l : r.lines) {
      if (l.rfind("tone ", 0) != 0) continue;
      char divisor[16] = {}, ms[16] = {};
      if (std::sscanf(l.c_str(), "tone %15s %*s %15s", divisor, ms) == 2)
        out.push_back(std::string(divisor) + " " + ms);
    }
    return out;
  }
  static bool has_line(const kpc_test::HostRun& r, const std::string& line) {
    for (const std::string& l : r.lines)
      if (l == line) return true;
    return false;
  }
  static int index_of(const kpc_test::HostRun& r, const std::string& prefix) {
    for (std::size_t i = 0; i < r.lines.size(); ++i)
      if (r.lines[i].rfind(prefix, 0) == 0 || r.lines[i].find(prefix) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
  // The live configuration the windows line gives for user.dat.
  static std::string live(const kpc_test::HostRun& r) {
    const std::string& last = r.lines.empty() ? std::string() : r.lines.back();
    if (last.rfind("windows user.dat=", 0) != 0) return "<no windows line>";
    return last.substr(17, last.find(';') - 17);
  }

  kpc_test::TempDir dir_;
  fs::path c_;
};

const std::string kMouseLoad = "exec 0 C:\\ c:\\kobatre\\mouse.com/u >nul";
// A tone of the timer's 1193182 Hz divided down, for 188 ms.
std::string tone188(int hz) { return std::to_string(1193182 / hz) + " 188"; }
const std::string kGreeting = tone188(1068);

TEST_F(BootRun, EarlyEndsRunNothingAndChangeNothing) {
  struct Case {
    const char* what;
    const char* flag;  // a flag file of the install folder
    std::vector<std::string> run;  // how the program is started
    std::string text;              // a text line the program writes, or ""
    bool mouse_driver_loaded;
    const char* script;
  } cases[] = {
      {"off", "OFF", {"boot"}, "", false, ""},
      {"windir set", nullptr, {"win", "C:\\KOBATRE\\KOBATRE.EXE"}, "text " + utf8("程序必须在纯DOS下执行"), false, ""},
      {"no winbootdir", nullptr, {"dos", "--env", "winbootdir=", "C:\\KOBATRE\\KOBATRE.EXE"},
       "text " + utf8("没有设置 winbootdir, 找不到 Windows 文件夹"), false, ""},
      {"Windows folder fails the check", nullptr, {"boot", "--env", "winbootdir=C:\\WINDOWS98X"}, "", true,
       "key enter\n"},
  };
  const std::string list_before = kpc_test::read_file(kobatre("WIN_STR"));
  set_delay(0, 2);
  set_header(1, "");
  const std::string list_ready = kpc_test::read_file(kobatre("WIN_STR"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.flag) kpc_test::write_file(kobatre(c.flag), "");
    const kpc_test::HostRun r = run(c.run, c.script);
    if (c.flag) fs::remove(kobatre(c.flag));
    EXPECT_TRUE(has_line(r, "exit 0 C:\\KOBATRE\\KOBATRE.EXE")) << joined(r.lines);
    EXPECT_TRUE(tones(r).empty()) << joined(r.lines);
    EXPECT_EQ(index_of(r, "mouse.com/u") >= 0, c.mouse_driver_loaded) << joined(r.lines);
    if (!c.text.empty()) {
      EXPECT_TRUE(has_line(r, c.text)) << joined(r.lines);
    }
    EXPECT_EQ(index_of(r, "mouse.com/0"), -1) << joined(r.lines);
    if (c.run[0] == "boot") {
      EXPECT_EQ(live(r), "system1");
    }
    EXPECT_EQ(kpc_test::read_file(kobatre("WIN_STR")), list_ready);
  }
  EXPECT_NE(list_before, list_ready);
}

TEST_F(BootRun, CountdownOfThreeSecondsSwitchesToItsPosition) {
  countdown_drive(3, 2);
  const kpc_test::HostRun r = boot("");
  EXPECT_EQ(tones(r), (std::vector<std::string>{kGreeting, tone188(1068), tone188(1068), tone188(2000)})) << joined(r.lines);
  EXPECT_EQ(live(r), "system2") << joined(r.lines);
  EXPECT_TRUE(has_line(r, "exec 0 C:\\WINDOWS c:\\kobatre\\mouse.com/0 >nul")) << joined(r.lines);
  EXPECT_EQ(static_cast<int>(kpc_test::read_file(kobatre("WIN_STR"))[0]), 2);
}

// The countdown's setting names a list position: with the systems numbered 1
// and 3, position 2 starts system 3.
TEST_F(BootRun, CountdownStartsTheSystemAtItsListPosition) {
  countdown_drive(1, 2);
  drop_second_entry();
  const kpc_test::HostRun r = boot("");
  EXPECT_EQ(live(r), "system3") << joined(r.lines);
  EXPECT_EQ(static_cast<int>(kpc_test::read_file(kobatre("WIN_STR"))[0]), 3);
  EXPECT_TRUE(fs::exists(c_ / "WINDOWS" / "VUDSYS1"));
  EXPECT_TRUE(fs::exists(c_ / "WINDOWS" / "VUDSYS2"));
}

// A current_system that names no entry, with two entries whose stored files
// are absent: the switch is refused with a box, nothing changes and Windows
// starts with what is live, without a disk scan.
TEST_F(BootRun, SwitchRefusedWhenTheLiveSystemCannotBeTold) {
  set_delay(0, 2);
  set_header(4, "");
  fs::remove(c_ / "WINDOWS" / "VUDSYS3");
  const std::string list = kpc_test::read_file(kobatre("WIN_STR"));
  const kpc_test::HostRun r = boot("wait 500\nkey enter\n");
  EXPECT_EQ(live(r), "system1") << joined(r.lines);
  EXPECT_EQ(index_of(r, "scandisk"), -1) << joined(r.lines);
  EXPECT_TRUE(has_line(r, "exec 0 C:\\WINDOWS c:\\kobatre\\mouse.com/0 >nul")) << joined(r.lines);
  EXPECT_EQ(kpc_test::read_file(kobatre("WIN_STR")), list);
  EXPECT_TRUE(fs::exists(c_ / "WINDOWS" / "VUDSYS2"));
  EXPECT_FALSE(fs::exists(c_ / "WINDOWS" / "VUDSYS4"));
}

// Without a mouse the pointer never moves: a pointer move leaves the
// countdown running, a key still cancels it.
TEST_F(BootRun, WithoutAMouseOnlyAKeyCancelsTheCountdown) {
  struct Case {
    const char* script;
    const char* live;  // nullptr: cancelled, the menus wait
  } cases[] = {
      {"wait 300\nmove 100 100\nwait 300\nmove 200 150\n", "system2"},
      {"wait 300\nkey space\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    SetUp();
    countdown_drive(2, 2);
    const kpc_test::HostRun r = boot(c.script, {"--no-mouse"});
    if (c.live) {
      EXPECT_EQ(live(r), c.live) << joined(r.lines);
      EXPECT_EQ(tones(r), (std::vector<std::string>{kGreeting, tone188(1068), tone188(2000)})) << joined(r.lines);
    } else {
      EXPECT_TRUE(has_line(r, "idle")) << joined(r.lines);
      EXPECT_EQ(tones(r), (std::vector<std::string>{kGreeting, tone188(1068)})) << joined(r.lines);
    }
  }
}

// A pending byte that names no system is cleared by the next start's set-up,
// so the countdown runs at the start after it.
TEST_F(BootRun, APendingZeroIsClearedAndTheCountdownRunsAgain) {
  countdown_drive(0, 2);
  set_header(1, "0");
  kpc_test::HostRun r = boot("");
  EXPECT_TRUE(has_line(r, "idle")) << joined(r.lines);
  EXPECT_EQ(kpc_test::read_file(kobatre("WIN_STR")).substr(33, 15), std::string(15, '\0'));
  r = boot("");
  EXPECT_EQ(live(r), "system2") << joined(r.lines);
}

TEST_F(BootRun, CountdownThatDoesNotRunOrIsCancelled) {
  struct Case {
    const char* what;
    int current;
    const char* pending;
    int seconds, position;
    const char* script;
    std::vector<std::string> options;
    std::vector<std::string> tones;
  } cases[] = {
      {"a key", 1, "", 3, 2, "key space\n", {}, {kGreeting, tone188(1068)}},
      {"a pointer move", 1, "", 3, 2, "wait 300\nmove 100 100\n", {}, {kGreeting, tone188(1068)}},
      {"position beyond the list", 1, "", 3, 4, "", {}, {kGreeting}},
      {"ten seconds", 1, "", 10, 1, "", {}, {kGreeting}},
      {"a pending set-up", 1, "3", 3, 2, "", {}, {kGreeting}},
      {"the first start", 0, "", 3, 2, "wait 1000\nkey enter\n", {}, {kGreeting}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_header(c.current, c.pending);
    set_delay(c.seconds, c.position);
    const kpc_test::HostRun r = boot(c.script, c.options);
    EXPECT_EQ(tones(r), c.tones) << joined(r.lines);
    // No switch: the program waits in its menus until the run ends idle.
    EXPECT_EQ(index_of(r, "mouse.com/0"), -1) << joined(r.lines);
    EXPECT_TRUE(has_line(r, "idle")) << joined(r.lines);
  }
}

TEST_F(BootRun, SoundFlagSilencesGreetingAndTicks) {
  countdown_drive(2, 3);
  kpc_test::write_file(kobatre("SOUND"), "");
  const kpc_test::HostRun r = boot("");
  EXPECT_TRUE(tones(r).empty()) << joined(r.lines);
  EXPECT_EQ(live(r), "system3");
}

TEST_F(BootRun, RoundTripOneToThreeToOneAndTheLiveSystemAgain) {
  countdown_drive(0, 3);
  kpc_test::HostRun r = boot("");
  ASSERT_EQ(live(r), "system3") << joined(r.lines);
  EXPECT_NE(r.lines.back().find("protocol.ini=missing"), std::string::npos) << r.lines.back();
  set_delay(0, 1);
  r = boot("");
  EXPECT_EQ(r.lines.back().substr(0, 100),
            std::string("windows user.dat=system1; system.dat=system1; win.ini=system1; system.ini=system1; "
                        "protocol.ini=system1;").substr(0, 100));
  const std::string list = kpc_test::read_file(kobatre("WIN_STR"));
  r = boot("");  // position 1 is live now
  EXPECT_EQ(live(r), "system1");
  EXPECT_EQ(kpc_test::read_file(kobatre("WIN_STR")), list);
  EXPECT_TRUE(has_line(r, "exec 0 C:\\WINDOWS c:\\kobatre\\mouse.com/0 >nul")) << joined(r.lines);
  EXPECT_EQ(index_of(r, "scandisk"), -1);
}

// Ten renames switch 1 to 2; whichever fails, or with the live system.dat
// gone, system 1 stays live whole and the disk scan runs before Windows.
TEST_F(BootRun, FailedSwitchLeavesSystemOneAndRunsTheDiskScan) {
  countdown_drive(0, 2);
  const std::string list = kpc_test::read_file(kobatre("WIN_STR"));
  const std::string scan = "exec 0 C:\\WINDOWS @  scandisk /autofix/mono/nosave";
  for (int k = 0; k <= 10; ++k) {
    SCOPED_TRACE(k);
    std::vector<std::string> options = {"--fail-rename", std::to_string(k)};
    if (k == 0) {
      options.clear();
      fs::rename(c_ / "WINDOWS" / "SYSTEM.DAT", dir_.path() / "SYSTEM.DAT");
    }
    const kpc_test::HostRun r = boot("key enter\nkey enter\n", options);
    if (k == 0) fs::rename(dir_.path() / "SYSTEM.DAT", c_ / "WINDOWS" / "SYSTEM.DAT");
    EXPECT_EQ(live(r), "system1") << joined(r.lines);
    if (k > 0) {
      EXPECT_EQ(r.lines.back().find("system2"), std::string::npos) << r.lines.back();
    }
    EXPECT_EQ(kpc_test::read_file(kobatre("WIN_STR")), list);
    const int scan_at = index_of(r, scan);
    EXPECT_GT(scan_at, index_of(r, "exit 0 C:\\KOBATRE\\KOBATRE.EXE")) << joined(r.lines);
    EXPECT_LT(scan_at, static_cast<int>(r.lines.size()) - 1);
  }
}

TEST_F(BootRun, FailedSwitchOnAFullDiskAsksForTheScanByHand) {
  countdown_drive(0, 2);
  const kpc_test::HostRun r = boot("key enter\nkey enter\nkey enter\n", {"--disk-full"});
  EXPECT_EQ(live(r), "system1") << joined(r.lines);
  EXPECT_EQ(index_of(r, "scandisk"), -1) << joined(r.lines);
  EXPECT_TRUE(has_line(r, "exit 0 C:\\KOBATRE\\KOBATRE.EXE")) << joined(r.lines);
}

}  // namespace

// The countdown's bar in-process: a key in the first or second tick leaves the
// bar's right edge at cx-60 or cx+60; the last tick fills it to cx+180.
#include "boot/boot_main.h"
#include "common/auto_boot.h"
#include "tests/boot/menus_fixture.h"

namespace {

class CountdownScreen : public boot_test::BootDrive {};

TEST_F(CountdownScreen, BarEdgeAndDigitAtEachTick) {
  struct Case {
    const char* script;
    int edge;  // right edge of the bar, from cx
    std::int16_t result;
  } cases[] = {{"wait 300\nkey space\n", -60, 0}, {"wait 1500\nkey space\n", 60, 0}, {"", 180, 2}};
  const int cx = 319;
  const int cy = 239;
  std::vector<std::vector<std::uint8_t>> digit_boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    pc::machine().input = {};
    if (*c.script) script(c.script);
    AutoBootSetting s;
    s.wait_seconds = 3;
    s.system_position = 2;
    ASSERT_EQ(write_auto_boot_setting(s), 1);
    EXPECT_EQ(run_countdown(3), c.result);
    const int x2 = cx + c.edge;
    EXPECT_EQ(pixel(x2 - 4, cy + 185), 7);
    if (c.edge < 178) {
      EXPECT_EQ(pixel(x2 + 3, cy + 185), 15);
    }
    std::vector<std::uint8_t> box;
    for (int y = cy + 209; y <= cy + 220; ++y)
      for (int x = cx - 8; x <= cx + 8; ++x) box.push_back(pixel(x, y));
    EXPECT_NE(std::count(box.begin(), box.end(), 0), 0);  // a digit is drawn
    for (const auto& earlier : digit_boxes) EXPECT_NE(box, earlier);
    digit_boxes.push_back(box);
  }
}

}  // namespace

// A person logs in from the user menu and starts a system from the system
// menu: the system goes live when the account may start it; a system the
// account may not start stays disabled and nothing is switched.
TEST_F(BootRun, LoginFromTheUserMenuThenSwitchFromTheSystemMenu) {
  struct Case {
    const char* name;
    const char* password;
    int downs;  // menu steps from the first item to the chosen one
    const char* live;
  } cases[] = {
      {"zhang", "8888", 1, "system2"},
      {"admin", "1234", 2, "system3"},
      {"li", "6666", 1, nullptr},  // li may start position 3 only: the menu waits
  };
  for (const auto& k : cases) {
    SetUp();
    std::string script =
        "wait 1000\nkey enter\n"          // the pending system's path question: OK
        "wait 1000\nkey esc\nwait 500\n"  // system menu closed: the user menu
        "key enter\nwait 500\n"           // its first item, the login
        "text " + std::string(k.name) + "\nkey tab\ntext " + k.password + "\nkey enter\nwait 800\n";
    for (int i = 0; i < k.downs; ++i) script += "key down\n";
    script += "key enter\nwait 500\n";
    kpc_test::HostRun r = boot(script);
    if (k.live) {
      EXPECT_EQ(live(r), k.live) << k.name << "\n" << joined(r.lines);
    } else {
      EXPECT_TRUE(has_line(r, "idle")) << k.name << "\n" << joined(r.lines);
      EXPECT_EQ(live(r), "<no windows line>") << k.name;
      EXPECT_EQ(kpc_test::read_file(kobatre("WIN_STR")).at(0), '\x01') << k.name;  // still system 1
    }
  }
}

// The first start after the installation: the first nine keys typed during
// the boot are thrown away, then the hint is shown before anything else, and
// only after it the first system's path question, whose answer goes into the
// live hives.
TEST_F(BootRun, FirstStartThrowsAwayEarlyKeysAndShowsTheHintFirst) {
  set_header(0, "");
  // Eight digits and two Enters typed at once: the first nine keys go, the
  // last Enter closes the hint, and the path question waits: no import.
  kpc_test::HostRun r = boot("text \"12345678\\n\\n\"\nwait 1000\n");
  EXPECT_EQ(index_of(r, "regedit"), -1) << joined(r.lines);
  EXPECT_TRUE(has_line(r, "idle")) << joined(r.lines);
  // One Enter more answers the path question with its initial text.
  r = boot("text \"12345678\\n\\n\"\nwait 1000\nkey enter\nwait 1000\n");
  EXPECT_TRUE(has_line(r, "exec 0 C:\\ C:\\WINDOWS\\regedit vudtemp.reg >nul")) << joined(r.lines);
  const std::string system = kpc_test::read_file(c_ / "WINDOWS" / "SYSTEM.DAT");
  EXPECT_EQ(pc::reg::hive_value(system, "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion",
                                "ProgramFilesDir")
                .value_or("<none>"),
            "D:\\Windows98");
  EXPECT_EQ(kpc_test::read_file(kobatre("WIN_STR")).at(0), '\x01');
}
