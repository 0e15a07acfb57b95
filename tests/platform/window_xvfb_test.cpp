// A run in a window, end to end: pc --window on an X server of its own
// (Xvfb), keys and clicks given through the window system (xdotool), the
// window's picture (xwd) against the screenshot the run took, a tone on the
// sound device, the window closed, and the run without a display. Skipped
// when Xvfb, xdotool, xwd or the window program is missing; every wait has a
// deadline and every process started here is ended.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/devices/screenshot.h"
#include "platform/shell/programs.h"
#include "platform/window/region.h"
#include "tests/platform/runner_helpers.h"

extern char** environ;

namespace kpc_test {
namespace {

constexpr std::int64_t kMs = 1000000;

std::int64_t now_ns() { return pc::window::wall_ns(); }

std::string find_tool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string p = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return "";
}

// A host process in a process group of its own, with its standard output
// (and, if asked, its standard error) collected; ended with its group when
// the object goes.
class Process {
 public:
  Process(const std::string& exe, const std::vector<std::string>& args,
          const std::map<std::string, std::optional<std::string>>& env, bool keep_stderr = false) {
    std::vector<std::string> words = {exe};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::vector<std::string> env_strings;
    for (char** e = environ; e && *e; ++e) {
      std::string s = *e;
      if (!env.count(s.substr(0, s.find('=')))) env_strings.push_back(s);
    }
    for (const auto& [name, value] : env)
      if (value) env_strings.push_back(name + "=" + *value);
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (keep_stderr) posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    if (::posix_spawn(&pid_, exe.c_str(), &actions, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
    ::fcntl(err_, F_SETFL, O_NONBLOCK);
  }
  ~Process() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(-pid_, SIGKILL);
      int st = 0;
      ::waitpid(pid_, &st, 0);
    }
    if (pid_ > 0) ::kill(-pid_, SIGKILL);  // anything of its group left behind
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Takes in what the process wrote; true when it has ended.
  bool check() {
    drain(out_, out_text_);
    drain(err_, err_text_);
    if (status_ < 0 && pid_ > 0) {
      int st = 0;
      if (::waitpid(pid_, &st, WNOHANG) == pid_)
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    if (status_ >= 0) {
      drain(out_, out_text_);
      drain(err_, err_text_);
    }
    return status_ >= 0;
  }
  // Waits until the process has ended; its exit status, or -1 at the deadline.
  int wait(std::int64_t timeout_ms) {
    const std::int64_t deadline = now_ns() + timeout_ms * kMs;
    while (!check() && now_ns() < deadline) pc::window::sleep_ns(5 * kMs);
    return status_;
  }
  // Waits until a line of standard output is text; false at the deadline.
  bool wait_for_line(const std::string& text, std::int64_t timeout_ms) {
    const std::int64_t deadline = now_ns() + timeout_ms * kMs;
    for (;;) {
      bool ended = check();
      for (const auto& l : lines())
        if (l == text) return true;
      if (ended || now_ns() >= deadline) return false;
      pc::window::sleep_ns(5 * kMs);
    }
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::istringstream ss(out_text_);
    std::string l;
    while (std::getline(ss, l)) v.push_back(l);
    return v;
  }
  const std::string& output() const { return out_text_; }
  const std::string& errors() const { return err_text_; }

 private:
  static void drain(int fd, std::string& into) {
    char buf[65536];
    ssize_t n;
    while (fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0) into.append(buf, static_cast<std::size_t>(n));
  }
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  int status_ = -1;
  std::string out_text_, err_text_;
};

// A tool's standard output, or nothing when it fails or outlasts its time.
std::optional<std::string> run_tool(const std::string& exe, const std::vector<std::string>& args,
                                    const std::string& display) {
  Process p(exe, args, {{"DISPLAY", display}});
  if (!p.started() || p.wait(10000) != 0) return std::nullopt;
  return p.output();
}

// The id of the run's window once it is shown, or "" when the run ends or
// 15 s pass first.
std::string wait_for_window(Process& pc, const std::string& xdotool, const std::string& display) {
  for (std::int64_t deadline = now_ns() + 15000 * kMs; now_ns() < deadline;) {
    if (pc.check()) break;
    std::optional<std::string> ids = run_tool(xdotool, {"search", "--onlyvisible", "--name", "stand-in PC"}, display);
    if (ids && !ids->empty()) return ids->substr(0, ids->find('\n'));
    pc::window::sleep_ns(50 * kMs);
  }
  return "";
}

// The picture of an xwd dump (32-bit true colour, either byte order).
bool read_xwd(const std::string& d, std::vector<std::uint32_t>& rgb, int& w, int& h) {
  auto card = [&](std::size_t i) {
    const auto* b = reinterpret_cast<const unsigned char*>(d.data()) + i * 4;
    return static_cast<std::uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
  };
  if (d.size() < 100) return false;
  const std::uint32_t header = card(0), format = card(2), bits = card(11), line = card(12);
  const std::uint32_t order = card(7), ncolours = card(19);
  w = static_cast<int>(card(4));
  h = static_cast<int>(card(5));
  const std::uint32_t red = card(14), green = card(15), blue = card(16);
  const std::size_t start = header + static_cast<std::size_t>(ncolours) * 12;
  if (format != 2 || bits != 32 || w <= 0 || h <= 0 || red != 0xFF0000 || green != 0xFF00 ||
      blue != 0xFF || start + static_cast<std::size_t>(line) * h > d.size())
    return false;
  rgb.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + start + y * line + x * 4;
      const std::uint32_t v = order == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24)
                                         : (static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
      rgb[static_cast<std::size_t>(y) * w + x] = v & 0xFFFFFF;
    }
  }
  return true;
}

// The pc-window child of a process, if it has one.
pid_t window_child_of(pid_t parent) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::size_t close = text.rfind(')');
    if (close == std::string::npos || text.find("(pc-window)") == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) return static_cast<pid_t>(std::stol(name));
  }
  return -1;
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(make_test_drive(drive_.path())) << "pc make-drive failed";
    write_file(drive_.path() / "PROBE.EXE", pc::program_marker("window_probe"));
  }

  bool have_window_program() const {
    return ::access((build_dir() + "/pc-window").c_str(), X_OK) == 0;
  }

  // An X server of its own, which says its display number when it is ready
  // (on the write end of a pipe, which it inherits); "" when it does not.
  std::string start_x_server(const std::string& xvfb) {
    int ready[2];
    if (::pipe(ready) != 0) return "";
    ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    server_ = std::make_unique<Process>(
        xvfb,
        std::vector<std::string>{"-displayfd", std::to_string(ready[1]), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp", "-noreset"},
        std::map<std::string, std::optional<std::string>>{}, true);
    ::close(ready[1]);
    std::string number;
    pollfd pfd{ready[0], POLLIN, 0};
    const std::int64_t deadline = now_ns() + 15000 * kMs;
    while (server_->started() && number.find('\n') == std::string::npos && now_ns() < deadline) {
      if (::poll(&pfd, 1, 100) > 0) {
        char c[16];
        ssize_t n = ::read(ready[0], c, sizeof c);
        if (n <= 0) break;
        number.append(c, static_cast<std::size_t>(n));
      }
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) return "";
    return ":" + number.substr(0, number.find('\n'));
  }

  std::unique_ptr<Process> server_;
  TempDir drive_, shots_, tmp_;
};

TEST_F(WindowRun, KeysAndClicksInTheWindowReachTheProgramAndItShowsItsScreen) {
  const std::string xvfb = find_tool("Xvfb"), xdotool = find_tool("xdotool"), xwd = find_tool("xwd");
  if (xvfb.empty() || xdotool.empty() || xwd.empty())
    GTEST_SKIP() << "needs Xvfb, xdotool and xwd (packages xvfb, xdotool, x11-apps)";
  if (!have_window_program()) GTEST_SKIP() << "pc-window is not built (libsdl2-dev missing)";
  ASSERT_EQ(::access((build_dir() + "/window_probe").c_str(), X_OK), 0)
      << "window_probe is not built (make window_probe)";

  const std::string display = start_x_server(xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << (server_ ? server_->errors() : "");

  Process pc(build_dir() + "/pc",
             {"dos", "--window", "--drive", "C=" + drive_.str(), "--shots", shots_.str(), "PROBE",
              "7"},
             {{"DISPLAY", display}, {"WAYLAND_DISPLAY", std::nullopt}, {"TMPDIR", tmp_.str()}});
  ASSERT_TRUE(pc.started());

  std::string window = wait_for_window(pc, xdotool, display);
  ASSERT_FALSE(window.empty()) << "no window appeared\n" << pc.output() << pc.errors();

  // = - ? \ : F5, then A with right Shift held, which is still down when the
  // program reads the shift flags. Right Shift goes by its key code, 62 (by
  // its name xdotool would press left Shift with it).
  ASSERT_TRUE(run_tool(xdotool, {"windowfocus", window}, display));
  ASSERT_TRUE(run_tool(xdotool,
                       {"key", "--delay", "30", "equal", "minus", "shift+slash", "backslash",
                        "shift+semicolon", "F5"},
                       display));
  ASSERT_TRUE(run_tool(xdotool, {"keydown", "62", "sleep", "0.1", "key", "a"}, display));
  ASSERT_TRUE(pc.wait_for_line("text ready", 15000)) << pc.output();
  ASSERT_TRUE(run_tool(xdotool, {"keyup", "62"}, display));

  // The window shows what the screenshot holds, pixel for pixel.
  std::vector<std::uint32_t> shot, seen;
  int sw = 0, sh = 0, ww = 0, wh = 0;
  ASSERT_TRUE(pc::read_png((shots_.path() / "window.png").string(), shot, sw, sh));
  bool same = false;
  for (std::int64_t deadline = now_ns() + 10000 * kMs; !same && now_ns() < deadline;) {
    std::optional<std::string> dump = run_tool(xwd, {"-silent", "-id", window}, display);
    same = dump && read_xwd(*dump, seen, ww, wh) && ww == sw && wh == sh && seen == shot;
    if (!same) pc::window::sleep_ns(50 * kMs);
  }
  EXPECT_TRUE(same) << "window " << ww << "x" << wh << ", screenshot " << sw << "x" << sh;

  // A click goes to the mouse at the pixel of the screen under the pointer,
  // also once the window has been made twice as large.
  ASSERT_TRUE(run_tool(xdotool, {"mousemove", "--window", window, "100", "200", "click", "1"}, display));
  EXPECT_TRUE(pc.wait_for_line("text click 100 200", 10000)) << pc.output();
  ASSERT_TRUE(run_tool(xdotool, {"windowsize", window, "1280", "960"}, display));
  ASSERT_TRUE(run_tool(xdotool, {"mousemove", "--window", window, "641", "81", "click", "1"}, display));
  EXPECT_TRUE(pc.wait_for_line("text click 320 40", 10000)) << pc.output();

  // Closing the window (SDL takes SIGTERM as a request to close) switches
  // the machine off: the run ends, with its final screenshot, and leaves
  // nothing behind.
  const pid_t shown_by = window_child_of(pc.pid());
  ASSERT_GT(shown_by, 0);
  ::kill(shown_by, SIGTERM);
  EXPECT_EQ(pc.wait(15000), 0) << pc.errors();
  EXPECT_EQ(joined(pc.lines()),
            "run C:\\PROBE.EXE\n"
            "text key 0D3D\n"
            "text key 0C2D\n"
            "text key 353F\n"
            "text key 2B5C\n"
            "text key 273A\n"
            "text key 3F00\n"
            "text key 1E41\n"
            "text flags 01\n"
            "shot window.png\n"
            "text ready\n"
            "text click 100 200\n"
            "text click 320 40\n"
            "power-off\n"
            "shot final.png\n");
  EXPECT_TRUE(std::filesystem::exists(shots_.path() / "final.png"));
  EXPECT_TRUE(std::filesystem::is_empty(tmp_.path())) << "the shared memory was left behind";
  EXPECT_EQ(window_child_of(pc.pid()), -1);
}

TEST_F(WindowRun, ATonePlaysAsASquareWaveOfItsFrequency) {
  const std::string xvfb = find_tool("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "needs Xvfb (package xvfb)";
  if (!have_window_program()) GTEST_SKIP() << "pc-window is not built (libsdl2-dev missing)";
  const std::string display = start_x_server(xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << (server_ ? server_->errors() : "");

  // SDL's disk driver plays the part of the sound device: it writes what it
  // plays to a file, 16-bit samples at the rate the window asked for.
  TempDir played;
  const std::string sound = (played.path() / "sound.raw").string();
  constexpr int kRate = 22050;
  Process pc(build_dir() + "/pc",
             {"dos", "--window", "--drive", "C=" + drive_.str(), "TESTPROG", "sound 440; poll"},
             {{"DISPLAY", display},
              {"WAYLAND_DISPLAY", std::nullopt},
              {"TMPDIR", tmp_.str()},
              {"SDL_AUDIODRIVER", "disk"},
              {"SDL_DISKAUDIOFILE", sound}});
  ASSERT_TRUE(pc.started());
  std::error_code ec;
  for (std::int64_t deadline = now_ns() + 15000 * kMs; now_ns() < deadline && !pc.check();) {
    if (std::filesystem::file_size(sound, ec) >= kRate && !ec) break;  // half a second
    pc::window::sleep_ns(20 * kMs);
  }
  const pid_t shown_by = window_child_of(pc.pid());
  ASSERT_GT(shown_by, 0) << pc.output() << pc.errors();
  ::kill(shown_by, SIGTERM);
  ASSERT_EQ(pc.wait(15000), 0) << pc.errors();
  const std::vector<std::string> lines = pc.lines();
  ASSERT_EQ(lines.size(), 3u) << joined(lines);
  EXPECT_EQ(lines[1], "power-off");
  EXPECT_EQ(lines[2].rfind("tone 2711 440 ", 0), 0u) << lines[2];

  const std::string bytes = read_file(sound);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  std::size_t first = 0, last = samples.size();
  while (first < last && samples[first] == 0) ++first;
  while (last > first && samples[last - 1] == 0) --last;
  ASSERT_GE(last - first, static_cast<std::size_t>(kRate / 4)) << "too little sound played";
  int rises = 0, others = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (samples[i] != samples[first] && samples[i] != -samples[first]) ++others;
    if (i > first && samples[i - 1] < 0 && samples[i] > 0) ++rises;
  }
  EXPECT_EQ(others, 0) << "not a square wave";
  const double hz = rises * static_cast<double>(kRate) / static_cast<double>(last - first);
  EXPECT_NEAR(hz, 440.0, 5.0);
}

TEST_F(WindowRun, WithoutADisplayTheRunGoesOnHeadlessWithAFinalScreenshot) {
  struct Case {
    std::optional<std::string> display;
    std::string why;
    bool needs_window_program;
  } cases[] = {
      {std::nullopt, "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)", false},
      {":4087", "no window could be opened: ", true},  // no X server there
  };
  for (const Case& c : cases) {
    if (c.needs_window_program && !have_window_program()) continue;
    TempDir shots;
    Process pc(build_dir() + "/pc",
               {"dos", "--window", "--drive", "C=" + drive_.str(), "--shots", shots.str(),
                "TESTPROG", "print hi"},
               {{"DISPLAY", c.display}, {"WAYLAND_DISPLAY", std::nullopt}, {"TMPDIR", tmp_.str()}},
               true);
    ASSERT_TRUE(pc.started());
    ASSERT_EQ(pc.wait(20000), 0) << pc.errors();
    EXPECT_EQ(joined(pc.lines()),
              "run C:\\TESTPROG.EXE\ntext hi\nexit 0 C:\\TESTPROG.EXE\nexec 0 C:\\ TESTPROG print hi\n"
              "shot final.png\n");
    EXPECT_NE(pc.errors().find("pc: " + c.why), std::string::npos) << pc.errors();
    const std::string where = "the final screenshot goes to " + (shots.path() / "final.png").string();
    EXPECT_NE(pc.errors().find(where), std::string::npos) << pc.errors();
    EXPECT_TRUE(std::filesystem::exists(shots.path() / "final.png"));
    EXPECT_TRUE(std::filesystem::is_empty(tmp_.path()));
  }
}

// A person at the window of the installed demo drive answers the pending
// system's path question, logs in from the user menu and starts a system
// from the system menu: Windows then starts with that system.
TEST_F(WindowRun, APersonLogsInAndSwitchesSystemsInTheWindow) {
  const std::string xvfb = find_tool("Xvfb"), xdotool = find_tool("xdotool");
  if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "needs Xvfb and xdotool (packages xvfb, xdotool)";
  if (!have_window_program()) GTEST_SKIP() << "pc-window is not built (libsdl2-dev missing)";
  if (::access((build_dir() + "/kobatre").c_str(), X_OK) != 0) GTEST_SKIP() << "kobatre is not built";

  TempDir installed;
  const HostRun made = run_pc({"make-drive", "--installed", installed.str()});
  ASSERT_EQ(made.status, 0) << joined(made.lines);
  const std::string display = start_x_server(xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << (server_ ? server_->errors() : "");

  Process pc(build_dir() + "/pc", {"boot", "--window", "--drive", "C=" + installed.str()},
             {{"DISPLAY", display}, {"WAYLAND_DISPLAY", std::nullopt}, {"TMPDIR", tmp_.str()}});
  ASSERT_TRUE(pc.started());
  std::string window = wait_for_window(pc, xdotool, display);
  ASSERT_FALSE(window.empty()) << "no window appeared\n" << pc.output() << pc.errors();
  ASSERT_TRUE(run_tool(xdotool, {"windowfocus", window}, display));

  // The path question of the pending system: OK; its registry import follows.
  ASSERT_TRUE(run_tool(xdotool, {"sleep", "1.5", "key", "Return"}, display));
  ASSERT_TRUE(pc.wait_for_line(
      "exec 0 C:\\ C:\\WINDOWS\\regedit /l:C:\\WINDOWS\\vudsys3 /r:C:\\WINDOWS\\vuduser3 vudtemp.reg >nul",
      15000))
      << pc.output();
  // System menu closed, the user menu's login; zhang may start position 2.
  // (xdotool's type takes every word after it as text, so it ends a chain.)
  ASSERT_TRUE(run_tool(xdotool, {"sleep", "1.5", "key", "Escape", "sleep", "0.8", "key", "Return",
                                 "sleep", "1", "type", "--delay", "100", "zhang"},
                       display));
  ASSERT_TRUE(run_tool(xdotool, {"sleep", "0.3", "key", "Tab", "sleep", "0.3", "type", "--delay", "100", "8888"},
                       display));
  ASSERT_TRUE(run_tool(xdotool, {"sleep", "0.3", "key", "Return", "sleep", "1.5", "key", "Down", "sleep",
                                 "0.5", "key", "Return"},
                       display));
  bool switched = false;
  for (std::int64_t deadline = now_ns() + 20000 * kMs; !switched && now_ns() < deadline;) {
    const bool ended = pc.check();
    for (const auto& l : pc.lines())
      if (l.rfind("windows user.dat=system2; system.dat=system2;", 0) == 0) switched = true;
    if (ended) break;
    if (!switched) pc::window::sleep_ns(50 * kMs);
  }
  EXPECT_TRUE(switched) << pc.output() << pc.errors();
  EXPECT_EQ(pc.wait(15000), 0) << pc.output() << pc.errors();
}

// kobat in a DOS window shown in a window, started directly: it has the
// mouse of Windows, and a quick click (down and up at once) on a menu item
// chooses it.
TEST_F(WindowRun, AQuickClickChoosesAMenuItemInADosWindow) {
  const std::string xvfb = find_tool("Xvfb"), xdotool = find_tool("xdotool");
  if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "needs Xvfb and xdotool (packages xvfb, xdotool)";
  if (!have_window_program()) GTEST_SKIP() << "pc-window is not built (libsdl2-dev missing)";
  if (::access((build_dir() + "/kobat").c_str(), X_OK) != 0) GTEST_SKIP() << "kobat is not built";

  TempDir installed;
  const HostRun made = run_pc({"make-drive", "--installed", installed.str()});
  ASSERT_EQ(made.status, 0) << joined(made.lines);
  const std::string display = start_x_server(xvfb);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << (server_ ? server_->errors() : "");

  Process pc(build_dir() + "/pc", {"win", "--window", "--drive", "C=" + installed.str(), "C:\\KOBATRE\\KOBAT.EXE"},
             {{"DISPLAY", display}, {"WAYLAND_DISPLAY", std::nullopt}, {"TMPDIR", tmp_.str()}});
  ASSERT_TRUE(pc.started());
  std::string window = wait_for_window(pc, xdotool, display);
  ASSERT_FALSE(window.empty()) << "no window appeared\n" << pc.output() << pc.errors();
  ASSERT_TRUE(run_tool(xdotool, {"windowfocus", window}, display));
  ASSERT_TRUE(run_tool(xdotool, {"sleep", "1.5", "type", "--delay", "100", "admin"}, display));
  ASSERT_TRUE(run_tool(xdotool, {"sleep", "0.3", "key", "Tab", "sleep", "0.3", "type", "--delay", "100", "1234"},
                       display));
  // The function menu's "  退  出 ", its last row.
  ASSERT_TRUE(run_tool(xdotool, {"sleep", "0.3", "key", "Return", "sleep", "1.5", "mousemove", "--window", window,
                                 "60", "193", "click", "1"},
                       display));
  EXPECT_EQ(pc.wait(20000), 0) << pc.output() << pc.errors();
  const std::vector<std::string> lines = pc.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "exit 0 C:\\KOBATRE\\KOBAT.EXE"), lines.end())
      << pc.output();
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "power-off"), lines.end()) << pc.output();
}

}  // namespace
}  // namespace kpc_test
