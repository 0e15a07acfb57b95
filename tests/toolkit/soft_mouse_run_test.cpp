// The own pointer in a DOS program started by the runner: the driver calls
// its handler at the program's polls, and the module's exit routine takes the
// picture off the screen when the program ends.
#include <gtest/gtest.h>

#include "platform/devices/screenshot.h"
#include "tests/platform/runner_helpers.h"

namespace {

using kpc_test::joined;
using kpc_test::run_pc;
using kpc_test::TempDir;

TEST(SoftMouseRun, HandlerMovesThePointerAndTheExitRoutineErasesIt) {
  TempDir tmp;
  const auto c = tmp.path() / "c";
  ASSERT_TRUE(kpc_test::make_test_drive(c));
  kpc_test::write_file(c / "MOUSE.COM", pc::program_marker("mouse"));
  kpc_test::write_file(c / "TKSOFT.EXE", pc::program_marker("tk_soft_pointer"));
  kpc_test::write_file(c / "RUN.BAT", "@mouse /u\r\n@tksoft\r\n");
  kpc_test::write_file(tmp.path() / "script", "mickey 10 6\nclick left\n");
  const auto shots = tmp.path() / "shots";
  auto r = run_pc({"dos", "--drive", "C=" + c.string(), "--video", "trident-1m", "--script",
                   (tmp.path() / "script").string(), "--shots", shots.string(), "run"});
  ASSERT_EQ(r.status, 0) << joined(r.lines);
  const std::string out = joined(r.lines);
  EXPECT_NE(out.find("text mouse 1 soft 1\n"), std::string::npos) << out;
  // From the centre (319, 239): 10 mickeys across, 6 down.
  EXPECT_NE(out.find("text at 329 242 visible 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("exit 0 C:\\TKSOFT.EXE"), std::string::npos) << out;

  std::vector<std::uint32_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(pc::read_png((shots / "final.png").string(), rgb, w, h));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  // Colour 1 everywhere: no pointer left behind.
  for (std::size_t i = 0; i < rgb.size(); ++i) ASSERT_EQ(rgb[i], rgb[0]) << "pixel " << i;
  EXPECT_EQ(rgb[0], 0x0000AAu);
}

}  // namespace
