// Helpers of the end-to-end tests: start build/pc (or a program) as a host
// process, collect its transcript and exit status, and make scratch folders.
#pragma once
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shell/programs.h"

extern char** environ;

namespace kpc_test {

// The build tree the tests run from: KPC_BUILD_DIR (ctest sets it), else the
// folder of this test executable.
inline std::string build_dir() {
  if (const char* d = std::getenv("KPC_BUILD_DIR"); d && *d) return d;
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

struct HostRun {
  int status = -1;  // exit status, or 128 + signal
  std::vector<std::string> lines;
  std::vector<std::string> err_lines;  // its standard error
};

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream ss(text);
  std::string line;
  while (std::getline(ss, line)) lines.push_back(line);
  return lines;
}

// Runs an executable of the build tree with the arguments; its standard
// output is split into lines, and so is its standard error, which is also
// passed on to the test's own once the run has ended.
inline HostRun run_host(const std::string& exe, const std::vector<std::string>& args) {
  HostRun r;
  std::string path = build_dir() + "/" + exe;
  std::vector<std::string> words = {path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe(fds) != 0) return r;
  std::string err_path = (std::filesystem::temp_directory_path() / "kpc-stderr-XXXXXX").string();
  int err_fd = ::mkstemp(err_path.data());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  if (err_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    posix_spawn_file_actions_addclose(&actions, err_fd);
  }
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  pid_t pid = 0;
  int err = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  if (err == 0) ::waitpid(pid, &status, 0);
  if (err_fd >= 0) {
    std::string err_text;
    ::lseek(err_fd, 0, SEEK_SET);
    while ((n = ::read(err_fd, buf, sizeof buf)) > 0) err_text.append(buf, static_cast<std::size_t>(n));
    ::close(err_fd);
    ::unlink(err_path.c_str());
    if (!err_text.empty() && ::write(2, err_text.data(), err_text.size()) < 0) {
    }
    r.err_lines = split_lines(err_text);
  }
  if (err != 0) return r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.lines = split_lines(out);
  return r;
}

inline HostRun run_pc(const std::vector<std::string>& args) { return run_host("pc", args); }

// A scratch folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "kpc-test-XXXXXX").string();
    if (::mkdtemp(templ.data())) path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fresh drive in folder c (made by pc make-drive) with the test program at
// C:\TESTPROG.EXE; false when make-drive failed.
inline bool make_test_drive(const std::filesystem::path& c) {
  if (run_pc({"make-drive", c.string()}).status != 0) return false;
  write_file(c / "TESTPROG.EXE", pc::program_marker("pc-testprog"));
  return true;
}

// The step between the cut points a power-cut sweep takes: every one in the
// normal build, every fifth under the sanitizers, which run each program
// several times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kPowerCutStride = 5;
#else
inline constexpr int kPowerCutStride = 1;
#endif

// What a drive folder holds as DOS would see it: every file's bytes and every
// folder ("<folder>") by host path relative to the root, and the attribute
// records of the drive's side table under "<attr> KEY" (the aliases it also
// keeps are left out: they follow from the names). Two drives that DOS cannot
// tell apart give the same image.
using DriveImage = std::map<std::string, std::string>;

inline DriveImage drive_image(const std::filesystem::path& root) {
  DriveImage image;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    std::string rel = std::filesystem::relative(e.path(), root).generic_string();
    if (rel == ".kpc-attrs") {
      std::istringstream table(read_file(e.path()));
      std::string line;
      while (std::getline(table, line)) {
        if (line.rfind("attr ", 0) == 0 && line.size() > 8) image["<attr> " + line.substr(8)] = line.substr(5, 2);
      }
    } else {
      image[rel] = e.is_directory() ? "<folder>" : read_file(e.path());
    }
  }
  return image;
}

// The names where two images differ, one a line, for a failure message.
inline std::string image_difference(const DriveImage& a, const DriveImage& b) {
  std::string out;
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    if (it == b.end()) out += "only in the first: " + name + "\n";
    else if (it->second != bytes) out += "differs: " + name + "\n";
  }
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out += "only in the second: " + name + "\n";
  return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace kpc_test
