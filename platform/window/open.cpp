/*
 * Starts the window program on a fresh shared region, waits until it reports a window, and takes
 * both down when the run ends. open_window makes the region, spawns the child and polls
 * display_state; only after success does it arm the SIGCHLD handler and hand close_window to the
 * run's end and to process exit. The namespace-scope variables carry the child's pid, the region
 * and its path to the signal handlers and to close_window. Each failure returns through
 * headless(), which words the note.
 */
#include "platform/window/open.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/session.h"
#include "platform/window/region.h"

extern char** environ;

namespace pc::window {

namespace {

constexpr std::int64_t kNsPerMs = 1000000;
constexpr std::int64_t kOpenTimeoutNs = 15000 * kNsPerMs;
constexpr std::int64_t kCloseTimeoutNs = 3000 * kNsPerMs;

// What the signal handlers need; set before they are installed. The runner
// keeps no global object with a destructor (session.cpp explains why).
std::atomic<pid_t> display_pid{-1};
std::atomic<Region*> shared_region{nullptr};
// A plain array, so that a signal handler can unlink the file without touching the heap; an empty
// first byte means there is nothing to remove.
char region_path[PATH_MAX] = {};
Mapping* mapping = nullptr;
bool opened = false;

// The window program ended: unless it was told to, the window is lost.
void on_child(int) {
  // The handler can run between a failed call and the check of its errno, and waitpid may
  // overwrite it.
  const int saved = errno;
  const pid_t pid = display_pid.load();
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
    display_pid.store(-1);
    if (Region* r = shared_region.load()) {
      // Swaps only from No, so a Closed that the window stored before it exited is not turned into
      // Lost.
      std::uint32_t no = static_cast<std::uint32_t>(Quit::No);
      r->quit.compare_exchange_strong(no, static_cast<std::uint32_t>(Quit::Lost));
    }
  }
  errno = saved;
}

// Interrupted or killed: the shared memory goes with the runner.
void on_end_signal(int sig) {
  if (region_path[0]) ::unlink(region_path);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  ::sigaction(sig, &sa, nullptr);
}

std::string headless(RunOptions& opts, const std::string& why) {
  // Stored in opts as well, so that the run uses the folder the note names.
  if (opts.shots_dir.empty()) opts.shots_dir = ".";
  std::error_code ec;
  std::filesystem::path shot = std::filesystem::absolute(opts.shots_dir, ec) / "final.png";
  return why + ": running without a window; the final screenshot goes to " +
         shot.lexically_normal().string();
}

void forget_region() {
  // Cleared before the unmapping, so that a SIGCHLD arriving afterwards finds null and not a dead
  // pointer.
  shared_region.store(nullptr);
  delete mapping;
  mapping = nullptr;
  if (region_path[0]) ::unlink(region_path);
  region_path[0] = '\0';
}

// Waits for the window program to end by itself, then makes it.
void reap_display(pid_t pid, bool ask_first) {
  int status = 0;
  if (ask_first) {
    const std::int64_t deadline = wall_ns() + kCloseTimeoutNs;
    while (wall_ns() < deadline) {
      pid_t got = ::waitpid(pid, &status, WNOHANG);
      // ECHILD means the child was already collected; going on to kill could hit an unrelated
      // process that reuses the pid.
      if (got == pid || (got < 0 && errno == ECHILD)) return;
      sleep_ns(5 * kNsPerMs);
    }
  }
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool open_window(RunOptions& opts, std::string& note) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(x11 && *x11) && !(wayland && *wayland)) {
    note = headless(opts, "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return false;
  }
  const std::string exe = find_program_executable("pc-window");
  if (exe.empty()) {
    note = headless(opts, "no window program pc-window beside the runner");
    return false;
  }

  const char* tmp = std::getenv("TMPDIR");
  std::string path, error;
  std::unique_ptr<Mapping> made = Mapping::create(tmp && *tmp ? tmp : "/tmp", path, error);
  if (!made) {
    note = headless(opts, error);
    return false;
  }
  if (path.size() >= sizeof region_path) {
    ::unlink(path.c_str());
    note = headless(opts, "the temporary folder's name is too long");
    return false;
  }
  std::strcpy(region_path, path.c_str());
  mapping = made.release();
  Region& r = mapping->region();
  shared_region.store(&r);
  // Installed once the path is set and before the spawn, so an interrupt while the window is
  // opening also removes the file.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) install(sig, on_end_signal, 0);

  // The window program writes nothing on standard output: that is the
  // transcript's.
  std::string arg0 = exe, arg1 = path, arg2 = std::to_string(::getpid());
  // The third argument is this process's pid, which pc-window compares with its parent's to notice
  // that the runner is already gone.
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int err = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    forget_region();
    note = headless(opts, std::string("cannot start pc-window: ") + std::strerror(err));
    return false;
  }

  const std::int64_t deadline = wall_ns() + kOpenTimeoutNs;
  std::string why;
  for (;;) {
    const auto state = static_cast<DisplayState>(r.display_state.load());
    if (state == DisplayState::Ready) break;
    int status = 0;
    if (state == DisplayState::Failed) {
      r.error[sizeof r.error - 1] = '\0';
      why = std::string("no window could be opened: ") + r.error;
    } else if (::waitpid(pid, &status, WNOHANG) == pid) {
      // Already reaped, so the pid must not reach reap_display below.
      pid = -1;
      why = "the window program ended before its window was open";
    } else if (wall_ns() >= deadline) {
      why = "the window did not open in time";
    } else {
      sleep_ns(5 * kNsPerMs);
      continue;
    }
    // A child that reported Failed is on its way out and gets up to 3 s; one that timed out is
    // killed at once.
    if (pid > 0) reap_display(pid, state == DisplayState::Failed);
    forget_region();
    note = headless(opts, why);
    return false;
  }

  // Stored before the handler is armed, since on_child ignores a pid of -1. Arming it earlier
  // would let it reap the child and hide that exit from the waitpid in the loop above.
  display_pid.store(pid);
  install(SIGCHLD, on_child, SA_RESTART | SA_NOCLDSTOP);
  on_child(0);  // it may have ended already
  opened = true;
  opts.window_link = path;
  set_run_finisher([](EndReason, const std::string&) { close_window(); });
  std::atexit(close_window);
  return true;
}

void close_window() {
  if (!opened) return;
  opened = false;
  // Disarmed before run_over is set, so that the exit asked for here is not recorded as Lost.
  install(SIGCHLD, SIG_DFL, 0);
  if (Region* r = shared_region.load()) {
    r->tone_hz.store(0);
    r->run_over.store(1);
  }
  // Yields -1 when on_child has already reaped the child, and then there is nothing to wait for.
  const pid_t pid = display_pid.exchange(-1);
  if (pid > 0) reap_display(pid, true);
  forget_region();
}

}  // namespace pc::window
