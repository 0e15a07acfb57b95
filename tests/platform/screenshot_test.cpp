// PNG screenshots of the composed screen.
#include <filesystem>
#include <fstream>

#include "platform/devices/screenshot.h"
#include "tests/platform/vga_fixture.h"

namespace pc::vga_test {
namespace {

// Takes screenshots, reads the PNG files back with read_png and compares them with what
// vga().compose gives or with known colours. The fixture points the machine's shots_dir at a
// folder of the running test, and take_screenshot reports to the machine's transcript, where the
// tests look for its shot and error lines. Shots are taken directly and through a script item.
class Screenshot : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    // Each test its own folder: ctest runs them side by side.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           (std::string("kpc-shot-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left its pictures here, and an old file would satisfy the
    // exists check of the script test.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    machine().settings.shots_dir = dir_.string();
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    VideoTest::TearDown();
  }
  std::filesystem::path dir_;
};

TEST_F(Screenshot, AShotDecodesBackToTheComposedColours) {
  start_vga16();
  const std::int16_t colours[] = {1, 8, 14, 6};
  for (int i = 0; i < 4; ++i) {
    setfillstyle(SOLID_FILL, colours[i]);
    bar(static_cast<std::int16_t>(i * 100), 10, static_cast<std::int16_t>(i * 100 + 60), 200);
  }
  // In the 16-colour modes a colour number goes through the attribute palette first, and colour 9
  // lands on DAC register 57, not 9. The three writes to 0x3C9 then set its red, green and blue.
  // No bar uses colour 9.
  outportb(0x3C8, 57);  // colour 9 retuned; colour 1 is not affected
  for (std::uint8_t v : {10, 20, 30}) outportb(0x3C9, v);

  take_screenshot("screen.png");
  EXPECT_EQ(machine().transcript.captured(), (std::vector<std::string>{"shot screen.png"}));
  std::vector<std::uint32_t> shot, composed;
  int w = 0, h = 0, cw = 0, ch = 0;
  ASSERT_TRUE(read_png((dir_ / "screen.png").string(), shot, w, h));
  // Nothing is drawn between the shot and this call, so both see the same screen.
  vga().compose(composed, cw, ch);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(shot, composed);
  // Row 20, column 110 lies in the second bar, which spans columns 100 to 160. Pixels are
  // 0xRRGGBB.
  EXPECT_EQ(shot[20 * 640 + 110], 0x555555u);  // colour 8
  EXPECT_EQ(shot[20 * 640 + 310], 0xAA5500u);  // colour 6
}

TEST_F(Screenshot, TextModeGivesABlack640x400Picture) {
  take_screenshot("text.png");
  std::vector<std::uint32_t> shot;
  int w = 0, h = 0;
  ASSERT_TRUE(read_png((dir_ / "text.png").string(), shot, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(shot, std::vector<std::uint32_t>(640 * 400, 0));
}

TEST_F(Screenshot, BadNamesFoldersAndPicturesGiveErrorsNotFiles) {
  take_screenshot("../escape.png");
  // The folder is not made on demand: a shot into a missing one ends in an error line.
  machine().settings.shots_dir = (dir_ / "missing").string();
  take_screenshot("lost.png");
  const auto& lines = machine().transcript.captured();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "shot ../escape.png");
  EXPECT_EQ(lines[1], "error shot ../escape.png: not a plain file name");
  EXPECT_EQ(lines[2], "shot lost.png");
  EXPECT_EQ(lines[3].rfind("error shot lost.png: cannot write ", 0), 0u) << lines[3];

  const std::string path = (dir_ / "odd.png").string();
  // A 4 by 4 picture needs 16 pixels and gets 10. In the next call the count does match, 0 for 0
  // by 0, so an empty picture has to be refused for its size.
  EXPECT_FALSE(write_png(path, std::vector<std::uint32_t>(10, 0), 4, 4));
  EXPECT_FALSE(write_png(path, {}, 0, 0));
  EXPECT_FALSE(std::filesystem::exists(path));

  std::ofstream(dir_ / "not.png") << "not a picture";
  std::vector<std::uint32_t> rgb;
  int w, h;
  EXPECT_FALSE(read_png((dir_ / "not.png").string(), rgb, w, h));
  EXPECT_FALSE(read_png((dir_ / "none.png").string(), rgb, w, h));
}

TEST_F(Screenshot, AScriptShotItemWritesTheFileAndLogsOnce) {
  // The machine makes take_screenshot the script's shot sink when it is built;
  // other tests may have replaced it since.
  Machine& m = machine();
  m.input.set_shot_sink(take_screenshot);
  std::string error;
  ASSERT_TRUE(m.input.parse("shot scripted.png\n", error)) << error;
  // The bound ends the loop even when the script is never spent, so a stuck shot fails the checks
  // below and does not hang the test.
  for (int i = 0; i < 2 * Input::kShotQuietPolls && !m.input.spent(); ++i) m.poll();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "scripted.png"));
  EXPECT_EQ(m.transcript.captured(), (std::vector<std::string>{"shot scripted.png"}));
}

}  // namespace
}  // namespace pc::vga_test
