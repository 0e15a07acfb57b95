// quit_to_dos ends a program with exit code 0 and the text screen, before
// graphics and after them, through the runner.
#include <gtest/gtest.h>

#include "../platform/runner_helpers.h"
#include "platform/devices/screenshot.h"

namespace {

using kpc_test::joined;
using kpc_test::run_pc;
using kpc_test::TempDir;

TEST(QuitToDos, EndsWithExitCodeZeroAndKeepsTheText) {
  for (const char* tail : {"", " graphics"}) {
    TempDir tmp;
    auto c = tmp.path() / "c";
    ASSERT_TRUE(kpc_test::make_test_drive(c));
    kpc_test::write_file(c / "CQUIT.EXE", pc::program_marker("common_quit"));
    auto shots = tmp.path() / "shots";
    auto r = run_pc({"dos", "--drive", "C=" + c.string(), "--shots", shots.string(),
                     std::string("cquit") + tail});
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "run C:\\CQUIT.EXE", "text before quit", "exit 0 C:\\CQUIT.EXE",
                           std::string("exec 0 C:\\ cquit") + tail, "shot final.png"}))
        << joined(r.lines);
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(pc::read_png((shots / "final.png").string(), rgb, w, h));
    EXPECT_EQ(h, 400) << tail;  // the text screen, not 640x480 graphics
  }
}

}  // namespace
