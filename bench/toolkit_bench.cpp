// Toolkit costs, each as a ratio to memcpy of the bytes the operation moves,
// measured in the same run (counter "x_memcpy"): font_text of a line of 40
// GB2312 characters with the font in XMS (40 glyph moves of 32 bytes), and a
// full-screen window opened and closed by each save method (the screen into
// XMS and back: 2 x 153,600 bytes by planar bands, 2 x 155,520 by row images).
#include <benchmark/benchmark.h>

#include "bench/measure.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/bgi.h"
#include "platform/machine.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/windows/window.h"

namespace {

using kpc_bench::measure;

// A fresh machine in 640x480x16 with C: a scratch folder holding the built
// font, and the font module loaded from it.
class Drive {
 public:
  Drive() {
    dir_ = std::filesystem::temp_directory_path() / ("kpc-tkbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::filesystem::copy_file(KPC_FONT_FILE, dir_ / "clib16j.dot",
                               std::filesystem::copy_options::overwrite_existing);
    font_shutdown();
    pc::bgi_forget();
    pc::machine().reset();
    pc::machine().fs.map_drive('C', dir_.string());
    pc::registerbgidriver(pc::EGAVGA_driver);
    std::int16_t driver = pc::VGA, mode = pc::VGAHI;
    pc::initgraph(&driver, &mode, "");
    font_startup();
    font_open("C:\\");
  }
  ~Drive() {
    font_shutdown();
    std::filesystem::remove_all(dir_);
  }
  Drive(const Drive&) = delete;
  Drive& operator=(const Drive&) = delete;

 private:
  std::filesystem::path dir_;
};

void BM_FontText40Chinese(benchmark::State& state) {
  Drive drive;
  if (cclib_font.glyph_source != CclibFont::kFromXms) {
    state.SkipWithError("the font is not in XMS");
    return;
  }
  // 40 characters of zones 16 to 55, GB2312 bytes.
  std::string line;
  for (int i = 0; i < 40; ++i) {
    line += static_cast<char>(0xB0 + i);
    line += static_cast<char>(0xA1 + (i * 7) % 94);
  }
  pc::setcolor(15);
  measure(state, 40 * 32, [&] { font_text(0, 100, line.c_str()); });
}
BENCHMARK(BM_FontText40Chinese);

void BM_FullScreenWindow(benchmark::State& state) {
  Drive drive;
  const auto method = static_cast<std::int16_t>(state.range(0));
  const std::size_t bytes = method == 1 ? 2 * 4 * 38400 : 2 * 480 * (4 + 4 * 80);
  Window w;
  bool failed = false;
  measure(state, bytes, [&] {
    w.open(0, 0, 639, 479, method);
    failed = failed || !w.is_open;
    w.close();
  });
  if (failed || w.is_open) state.SkipWithError("the window did not open and close");
}
BENCHMARK(BM_FullScreenWindow)->ArgName("method")->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
