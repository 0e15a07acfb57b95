// The machine run across processes.
//
// Parent side (run_child): the machine is saved into a temporary state file
// with "end.reason none", the program's executable is started with
// KPC_STATE=<file> in its host environment and standard output inherited, and
// once it has ended the file is read back. A child that died by a signal, or
// that left "none" behind, is a host failure; otherwise the machine takes over
// what the child left.
//
// Child side (program_main.cpp): the state is taken over before the program's
// global objects are built and handed back after they are destroyed, with the
// reason Exit and the code given to note_program_exit; end_machine_run hands it
// back at once with its own reason.
//
// Everything here may run before the dynamic initialisation of the library's
// globals or after their destruction, so this file keeps no global object with
// a constructor or destructor: only constants and objects made on first use
// and never destroyed.
#include "platform/session.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/devices/screenshot.h"
#include "platform/machine.h"
#include "platform/session_child.h"
#include "platform/state_file.h"

extern char** environ;

namespace pc {

namespace {

struct SessionState {
  bool child = false;
  std::string state_path;  // child: the file to hand the machine back in
  int exit_code = 0;
  std::function<void(EndReason, const std::string&)> finisher;
};

SessionState& session() {
  static SessionState* s = new SessionState();  // never destroyed, see above
  return *s;
}

EndReason reason_from_name(const std::string& name) {
  for (EndReason r : {EndReason::None, EndReason::Exit, EndReason::Int18, EndReason::Idle,
                      EndReason::HostFailure, EndReason::PowerOff, EndReason::PowerCut}) {
    if (name == end_reason_name(r)) return r;
  }
  return EndReason::None;
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temp_folder() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? t : "/tmp";
}

// The host end of the run when nobody set a finisher: what is left on the
// screen line, a tone still sounding, the XMS blocks left allocated, the
// failure if there was one.
[[noreturn]] void default_finish(EndReason reason, const std::string& detail) {
  Machine& m = machine();
  m.flush_screen_text();
  m.speaker.stop_sounding();
  if (m.settings.final_shot && reason != EndReason::HostFailure) take_screenshot("final.png");
  // Memory dies with the power: nothing is left allocated after a cut.
  if (reason != EndReason::PowerCut)
    for (const std::string& line : m.xms.leftover_lines()) m.transcript.line(line);
  if (reason == EndReason::HostFailure) m.transcript.error("host failure: " + detail);
  std::_Exit(reason == EndReason::HostFailure ? 3 : 0);
}

ChildResult host_failure(const std::string& detail) {
  ChildResult r;
  r.reason = EndReason::HostFailure;
  r.detail = detail;
  return r;
}

}  // namespace

const char* end_reason_name(EndReason r) {
  switch (r) {
    case EndReason::None: return "none";
    case EndReason::Exit: return "exit";
    case EndReason::Int18: return "int18";
    case EndReason::Idle: return "idle";
    case EndReason::HostFailure: return "host-failure";
    case EndReason::PowerOff: return "power-off";
    case EndReason::PowerCut: return "power-cut";
  }
  return "none";
}

std::string find_program_executable(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return "";
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "";
  std::string self(buf.data(), static_cast<std::size_t>(n));
  std::size_t slash = self.rfind('/');
  if (slash == std::string::npos) return "";
  std::string candidate = self.substr(0, slash + 1) + name;
  struct stat st {};
  if (::stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  if (::access(candidate.c_str(), X_OK) != 0) return "";
  return candidate;
}

ChildResult run_child(const std::string& host_exe) {
  const std::string name = base_name(host_exe);
  if (host_exe.empty() || ::access(host_exe.c_str(), X_OK) != 0)
    return host_failure("program executable '" + host_exe + "' not found");

  Machine& m = machine();
  m.flush_screen_text();  // the child's lines come after what is on screen

  std::string path = temp_folder() + "/kpc-state-XXXXXX";
  std::vector<char> templ(path.begin(), path.end());
  templ.push_back('\0');
  int fd = ::mkstemp(templ.data());
  if (fd < 0) return host_failure("cannot make a state file in " + temp_folder());
  ::close(fd);
  path = templ.data();

  StateFile out;
  m.save(out);
  out.put("end.reason", end_reason_name(EndReason::None));
  out.put_int("end.code", 0);
  if (!out.write(path)) {
    ::unlink(path.c_str());
    return host_failure("cannot write the state file " + path);
  }

  // The host environment as it is, with KPC_STATE naming this hand-over.
  std::vector<std::string> env_strings;
  for (char** e = environ; e && *e; ++e) {
    if (std::strncmp(*e, "KPC_STATE=", 10) != 0) env_strings.emplace_back(*e);
  }
  env_strings.push_back("KPC_STATE=" + path);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = host_exe;
  char* argv[] = {arg0.data(), nullptr};

  pid_t pid = 0;
  int err = ::posix_spawn(&pid, host_exe.c_str(), nullptr, nullptr, argv, envp.data());
  if (err != 0) {
    ::unlink(path.c_str());
    return host_failure("cannot start " + name + ": " + std::strerror(err));
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      ::unlink(path.c_str());
      return host_failure("lost " + name + ": " + std::strerror(errno));
    }
  }

  if (WIFSIGNALED(status)) {
    ::unlink(path.c_str());
    int sig = WTERMSIG(status);
    const char* what = ::strsignal(sig);
    return host_failure(name + " died of signal " + std::to_string(sig) +
                        (what ? std::string(" (") + what + ")" : std::string()));
  }

  StateFile back;
  bool read = back.read(path);
  ::unlink(path.c_str());
  if (!read) return host_failure("cannot read the state file back from " + name);
  EndReason reason = reason_from_name(back.get("end.reason"));
  if (reason == EndReason::None) {
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return host_failure(name + " ended without handing the machine back (host exit status " +
                        std::to_string(code) + ")");
  }
  m.load(back);
  ChildResult r;
  r.reason = reason;
  r.exit_code = static_cast<int>(back.get_int("end.code"));
  r.detail = back.get("end.detail");
  return r;
}

void set_run_finisher(std::function<void(EndReason, const std::string&)> finisher) {
  session().finisher = std::move(finisher);
}

bool is_child_process() { return session().child; }

void note_program_exit(int code) { session().exit_code = code & 0xFF; }

// Used by program_main.cpp: the child's side of the hand-over.
bool take_over_machine(const std::string& state_path, std::string& error) {
  StateFile in;
  if (!in.read(state_path)) {
    error = "cannot read the machine state from " + state_path;
    return false;
  }
  machine().load(in);
  session().child = true;
  session().state_path = state_path;
  return true;
}

bool hand_back_machine(EndReason reason, const std::string& detail) {
  Machine& m = machine();
  m.flush_screen_text();
  m.fs.close_all();
  StateFile out;
  m.save(out);
  out.put("end.reason", end_reason_name(reason));
  out.put_int("end.code", session().exit_code);
  out.put("end.detail", detail);
  return out.write(session().state_path);
}

int recorded_exit_code() { return session().exit_code; }

void end_machine_run(EndReason reason, const std::string& detail) {
  if (session().child) {
    // Nothing of the program runs after this: no exit routines, no
    // destructors. A state that cannot be written leaves "none" behind, which
    // the parent reports as a host failure.
    std::_Exit(hand_back_machine(reason, detail) ? 0 : 3);
  }
  if (session().finisher) session().finisher(reason, detail);
  default_finish(reason, detail);
}

}  // namespace pc
