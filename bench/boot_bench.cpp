// The host cost of a whole scripted boot of the installed drive (start, the
// greeting, the login from the user menu, the switch to system 2, the end)
// run as the runner's child process, against the file operations such a run
// does on its drive done alone in process: mapping the drive once per program
// the run starts, reading the font and the data files, the switch's renames
// and attribute changes, writing the list header, reading the hives back; and
// against a run that ends at once, the fixed cost of starting the runner and
// the boot program.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;
using kpc_bench::Clock;

const std::string kPc = std::string(KPC_BUILD_DIR) + "/pc";

// The login of zhang from the user menu, then the second system started.
const char kScript[] =
    "wait 1000\nkey enter\n"
    "wait 1000\nkey esc\nwait 500\n"
    "key enter\nwait 500\n"
    "text zhang\nkey tab\ntext 8888\nkey enter\nwait 800\n"
    "key down\nkey enter\nwait 500\n";

fs::path scratch() {
  static const fs::path dir = [] {
    std::string templ = (fs::temp_directory_path() / "kpc-boot-bench-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    std::ofstream(fs::path(templ) / "script.txt", std::ios::binary) << kScript;
    return fs::path(templ);
  }();
  return dir;
}

// Runs the runner; the number of programs the run started ("run" lines).
int run_pc(const std::string& args) {
  const std::string cmd = kPc + " " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) std::abort();
  int runs = 0;
  char line[4096];
  while (std::fgets(line, sizeof line, p) != nullptr)
    if (std::string(line).rfind("run ", 0) == 0) ++runs;
  const int status = ::pclose(p);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return runs;
}

fs::path fresh_drive() {
  const fs::path c = scratch() / "c";
  fs::remove_all(c);
  run_pc("make-drive --installed " + c.string());
  return c;
}

int programs_per_boot = 0;

void BM_ScriptedBoot(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path c = fresh_drive();
    state.ResumeTiming();
    programs_per_boot = run_pc("boot --script " + (scratch() / "script.txt").string() + " --drive C=" + c.string());
  }
  state.counters["programs"] = programs_per_boot;
}
BENCHMARK(BM_ScriptedBoot)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The fixed part of any run: the runner and the boot program started and
// ended at once by the install folder's flag file OFF.
void BM_BootThatEndsAtOnce(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path c = fresh_drive();
    std::ofstream(c / "KOBATRE" / "OFF");
    state.ResumeTiming();
    run_pc("boot --drive C=" + c.string());
  }
}
BENCHMARK(BM_BootThatEndsAtOnce)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

std::uint32_t read_whole(pc::dos::FileSystem& f, const std::string& path) {
  int h = -1;
  if (f.open(path, pc::dos::Access::Read, h) != 0) return 0;
  std::vector<std::uint8_t> buf(4096);
  std::uint32_t total = 0, got = 0;
  while (f.read(h, buf.data(), static_cast<std::uint32_t>(buf.size()), got) == 0 && got > 0) total += got;
  f.close(h);
  return total;
}

void BM_BootFileOperationsAlone(benchmark::State& state) {
  if (programs_per_boot == 0) {
    const fs::path c = fresh_drive();
    programs_per_boot = run_pc("boot --script " + (scratch() / "script.txt").string() + " --drive C=" + c.string());
  }
  const char* stored[] = {"VUDUSER", "VUDSYS", "VUDWIN", "VUDINI", "VUDPRO"};
  const char* live[] = {"USER.DAT", "SYSTEM.DAT", "WIN.INI", "SYSTEM.INI", "PROTOCOL.INI"};
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path c = fresh_drive();
    pc::machine().reset();
    auto& f = pc::machine().fs;
    state.ResumeTiming();
    // The drive mapped once per program the run starts (an upper bound:
    // programs built into the runner may share its mapping).
    for (int i = 0; i < programs_per_boot; ++i) f.map_drive('C', c.string());
    std::uint32_t bytes = 0;
    for (const char* p : {"C:\\KOBATRE\\CLIB16J.DOT", "C:\\KOBATRE\\WIN_STR", "C:\\KOBATRE\\USER",
                          "C:\\KOBATRE\\VUD.BMP", "C:\\WINDOWS\\SYSTEM.DAT", "C:\\WINDOWS\\USER.DAT"})
      bytes += read_whole(f, p);
    // The switch: the live files to system 1's stored names, system 2's in.
    for (int i = 0; i < 5; ++i) {
      const std::string from = std::string("C:\\WINDOWS\\") + live[i];
      f.set_attr(from, 0);
      f.rename(from, std::string("C:\\WINDOWS\\") + stored[i] + "1");
      const std::string in = std::string("C:\\WINDOWS\\") + stored[i] + "2";
      f.set_attr(in, 0);
      f.rename(in, from);
      f.set_attr(std::string("C:\\WINDOWS\\") + stored[i] + "1", 7);
    }
    int h = -1;
    std::uint32_t pos = 0, put = 0;
    if (f.open("C:\\KOBATRE\\WIN_STR", pc::dos::Access::ReadWrite, h) == 0) {
      const std::uint8_t header[48] = {2};
      f.seek(h, 0, 0, pos);
      f.write(h, header, sizeof header, put);
      f.close(h);
    }
    bytes += read_whole(f, "C:\\WINDOWS\\SYSTEM.DAT") + read_whole(f, "C:\\WINDOWS\\USER.DAT");
    benchmark::DoNotOptimize(bytes);
    f.close_all();
  }
  state.counters["programs"] = programs_per_boot;
}
BENCHMARK(BM_BootFileOperationsAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
