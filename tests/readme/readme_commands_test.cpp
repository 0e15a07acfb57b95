// Every command line in the README's code blocks, run as a person pastes it
// into a shell at the source root, against the build tree under test.
//
// A command line is a code-block line that starts with `build/`, `bash ` or
// `cmake `. Its steps (split at `&&`) that set up or test the tree itself
// (`bash .ci/run`, `cmake`, `make`, `ctest`) are already done when this test
// runs and are only checked to name the tree `build`; every other step runs
// through bash, in README order, in a scratch root whose `build/` holds the
// executables of the tree under test, so the commands write their drives and
// screenshots there and not into a real tree. No display is given: a run
// that asks for a window goes on headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/runner_helpers.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> readme_command_lines() {
  std::ifstream in(fs::path(KPC_SOURCE_DIR) / "README.md");
  std::vector<std::string> out;
  std::string line;
  bool in_block = false;
  bool after_blank = true;
  while (std::getline(in, line)) {
    const bool indented = line.rfind("    ", 0) == 0;
    in_block = indented && (in_block || after_blank);
    after_blank = line.find_first_not_of(' ') == std::string::npos;
    if (!in_block) continue;
    std::string cmd = line.substr(line.find_first_not_of(' '));
    if (cmd.rfind("build/", 0) == 0 || cmd.rfind("bash ", 0) == 0 || cmd.rfind("cmake ", 0) == 0)
      out.push_back(cmd);
  }
  return out;
}

// Splits a command line at `&&` outside quotes.
std::vector<std::string> steps_of(const std::string& line) {
  std::vector<std::string> steps;
  std::string cur;
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
      steps.push_back(cur);
      cur.clear();
      ++i;
      continue;
    }
    cur += c;
  }
  steps.push_back(cur);
  for (auto& s : steps) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
  }
  return steps;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The steps that build or test the tree itself; the tree they name must be
// the one the other commands use.
bool is_tree_step(const std::string& step) {
  if (starts_with(step, "bash .ci/run")) return true;
  if (starts_with(step, "cmake ")) {
    EXPECT_NE(step.find("-B build"), std::string::npos) << step;
    return true;
  }
  if (starts_with(step, "make ")) {
    EXPECT_NE(step.find("-C build"), std::string::npos) << step;
    return true;
  }
  if (starts_with(step, "ctest ")) {
    EXPECT_NE(step.find("--test-dir build"), std::string::npos) << step;
    return true;
  }
  return false;
}

struct StepRun {
  int status = -1;
  std::string out;
};

StepRun run_step(const fs::path& root, const std::string& step) {
  {
    std::ofstream script(root / "step.sh", std::ios::trunc);
    script << step << "\n";
  }
  const std::string cmd = "cd '" + root.string() +
                          "' && env -u DISPLAY -u WAYLAND_DISPLAY bash step.sh 2>&1 </dev/null";
  StepRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
  return r;
}

TEST(Readme, EveryCommandLineRunsAsWritten) {
  const auto lines = readme_command_lines();
  ASSERT_FALSE(lines.empty()) << "no command lines found in README.md";

  kpc_test::TempDir root;
  ASSERT_FALSE(root.str().empty());
  fs::create_directories(root.path() / "build");
  for (const auto& e : fs::directory_iterator(kpc_test::build_dir())) {
    if (e.is_regular_file() && (e.status().permissions() & fs::perms::owner_exec) != fs::perms::none)
      fs::create_symlink(e.path(), root.path() / "build" / e.path().filename());
  }

  bool ran_demo_boot = false;
  for (const auto& line : lines) {
    for (const auto& step : steps_of(line)) {
      if (is_tree_step(step)) continue;
      ASSERT_TRUE(starts_with(step, "build/")) << "a README step that is neither the build nor a "
                                                  "program of the tree: "
                                               << step;
      const StepRun r = run_step(root.path(), step);
      EXPECT_EQ(r.status, 0) << step << "\n" << r.out;
      std::istringstream ss(r.out);
      std::string out_line;
      while (std::getline(ss, out_line)) {
        EXPECT_FALSE(starts_with(out_line, "error ")) << step << "\n" << r.out;
        EXPECT_NE(out_line, "text Bad command or file name") << step << "\n" << r.out;
      }
      if (starts_with(step, "build/pc boot ") && r.out.find("run C:\\KOBATRE\\KOBATRE.EXE") != std::string::npos)
        ran_demo_boot = true;
    }
  }
  // The main command boots the demo drive into the boot program.
  EXPECT_TRUE(ran_demo_boot);
}

}  // namespace
