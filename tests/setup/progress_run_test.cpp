// The commands of a complete installation from the product copy on, in
// their order and byte for byte, with the progress bar read off the screen
// as each starts: empty while the product files are copied, then the steps
// between the copies, 6 pixels each, up to the full trough.
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/command_shots.h"
#include "tests/setup/setup_fixture.h"

namespace setup_test {
namespace {

constexpr int kCx = 319, kCy = 239;
constexpr std::uint32_t kGrey = 0xD6D6D6;  // colour 7 as the program sets it

class SetupProgress : public SetupRun {
 protected:
  // The progress steps a screenshot shows: the bar's right edge, cx + 180 - r
  // with r = 360 - 6 x steps, is the column after its two dark bevel columns,
  // read on a row above the caption; 0 for an empty trough, -1 when no
  // progress panel is there, -2 for an edge off the 6-pixel grid.
  int steps_in(const std::string& name) const {
    const Shot s = shot(name);
    if (s.w != 640 || s.h != 480) return -3;
    if (s.at(kCx - 195, kCy + 160) != kGrey || s.at(kCx + 195, kCy + 225) != kGrey) return -1;
    constexpr int kRow = kCy + 172;
    const std::uint32_t dark = s.at(kCx - 179, kRow);  // the trough's own dark bevel
    int last_dark = -1;
    for (int x = kCx - 176; x <= kCx + 180; ++x)
      if (s.at(x, kRow) == dark) last_dark = x;
    if (last_dark < 0) return 0;
    const int width = last_dark + 1 - (kCx - 180);
    return width % 6 == 0 ? width / 6 : -2;
  }

  // Each command line the installer ran from its first product copy on,
  // without its status and folder, with the steps on the screen as it started.
  std::vector<std::pair<std::string, int>> steps_at_commands(const kpc_test::HostRun& r) const {
    std::vector<std::pair<std::string, int>> out;
    bool started = false;
    for (const auto& [command, shot_name] : fixtures_test::commands_with_shots(r.lines)) {
      started = started || command == "copy kobatre.exe c:\\kobatre>nul";
      if (started && command != "D:\\SETUP.EXE") out.emplace_back(command, steps_in(shot_name));
    }
    return out;
  }
};

TEST_F(SetupProgress, TheCommandsRunInOrderWithTheBarsStepsBetweenThem) {
  const kpc_test::HostRun r = setup(install_script(), {"--command-shots"});
  const std::string x = "C:\\WINDOWS\\command\\xcopy ";
  const std::vector<std::pair<std::string, int>> want = {
      {"copy kobatre.exe c:\\kobatre>nul", 0},
      {"copy kobat.exe c:\\kobatre>nul", 0},
      {"copy mouse.com c:\\kobatre>nul", 0},
      {"copy vud.bmp c:\\kobatre>nul", 0},
      {"copy clib16j.dot c:\\kobatre>nul", 0},
      {"copy kobat.ico c:\\kobatre>nul", 0},
      {"copy " + utf8("vornale管理系统.pif") + " c:\\kobatre>nul", 0},
      {"copy " + utf8("vornale引导系统.pif") + " c:\\kobatre>nul", 0},
      {"copy datai.cab C:\\WINDOWS\\vuduser0>nul", 5},
      {"copy datai1.cab C:\\WINDOWS\\vudsys0>nul", 5},
      {"copy datai2.cab C:\\WINDOWS\\vudini0>nul", 5},
      {"copy datai3.cab C:\\WINDOWS\\vudwin0>nul", 5},
      {"copy datai5.cab C:\\WINDOWS\\vudpro0>nul", 5},
      {x + "win980  c:\\kobatre\\win980\\/i/e/y>nul", 15},
      {"C:", 20},
      {"copy user.dat vuduser>nul", 20},
      {"copy system.dat vudsys>nul", 20},
      {"copy system.ini vudini>nul", 20},
      {"copy win.ini vudwin>nul", 20},
      {"copy protocol.ini vudpro>nul", 20},
      {x + "startm~1 c:\\kobatre\\win981\\vudstar/i/e/y>nul", 30},
      {x + "desktop c:\\kobatre\\win981\\vuddes/i/e/y>nul", 35},
      {x + "sendto c:\\kobatre\\win981\\sendto/i/e/y>nul", 35},
      {x + "recent c:\\kobatre\\win981\\vudrec/i/e/y>nul", 40},
      {x + "favori~1 c:\\kobatre\\win981\\vudfav/i/e/y>nul", 45},
      {x + "applic~1 c:\\kobatre\\win981\\vudapp/i/e/y>nul", 55},
      {"cd\\", 60},
      {x + "mydocu~1 c:\\kobatre\\win981\\vudmyd/i/e/y>nul", 60},
      // The start files and the shortcuts, under the full bar: every start
      // file kept before any is changed.
      {"copy C:\\WINDOWS\\dosstart.bat c:\\kobatre>nul", 60},
      {"copy c:\\msdos.sys c:\\kobatre>nul", 60},
      {"copy c:\\autoexec.bat c:\\kobatre>nul", 60},
      {"copy c:\\config.sys c:\\kobatre>nul", 60},
      {"C:\\WINDOWS\\command\\deltree /y C:\\WINDOWS\\dosstart.bat >nul", 60},
      {"C:\\WINDOWS\\command\\deltree /y c:\\autoexec.bat >nul", 60},
      {"C:\\WINDOWS\\command\\deltree /y c:\\config.sys >nul", 60},
      {"C:", 60},
      {"c:", 60},
      {"cd\\kobatre", 60},
      {"copy " + utf8("vornale管理系统.pif") + " C:\\WINDOWS\\desktop>nul", 60},
      {"copy " + utf8("vornale引导系统.pif") + " C:\\WINDOWS\\desktop>nul", 60},
      {"copy " + utf8("vornale管理系统.pif") + " win981\\vuddes>nul", 60},
      {"copy " + utf8("vornale引导系统.pif") + " win981\\vuddes>nul", 60},
  };
  EXPECT_EQ(steps_at_commands(r), want) << joined(r.lines);

  // The labels in colour 1 under the trough's left end, middle and right end.
  const Shot s = shot("command-2.png");
  ASSERT_EQ(s.w, 640);
  auto inked = [&](int x0, int y0, int w) {
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (s.at(x, y) == 0x0000AA) return true;
    return false;
  };
  EXPECT_TRUE(inked(kCx - 180, kCy + 210, 16));
  EXPECT_TRUE(inked(kCx, kCy + 210, 24));
  EXPECT_TRUE(inked(kCx + 165, kCy + 210, 32));
  EXPECT_FALSE(inked(kCx - 120, kCy + 210, 100));
}

}  // namespace
}  // namespace setup_test
