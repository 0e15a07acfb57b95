// The installer's account dialog on the screen: its title and the three
// labelled fields at their places, pinyin input in the name field only.
#include <optional>
#include <string>
#include <utility>

#include "tests/setup/setup_fixture.h"

namespace setup_test {
namespace {

constexpr int kCx = 319, kCy = 239;

TEST_F(SetupRun, TheAccountDialogShowsItsTitleAndFieldsInPlace) {
  // Right Shift alone toggles pinyin input: the name field opens the input
  // bar, the password field does not.
  setup("wait 500\nshot dialog.png\ntap rshift\nwait 300\nshot name.png\ntap rshift\nwait 300\n"
        "key tab\ntap rshift\nwait 300\nshot password.png\nkey esc\n");

  // The dialog's corner is (cx - 150, cy - 100); a field's label lies 8 to
  // the right of and 6 below the field's own corner.
  const std::pair<int, int> corner = {kCx - 150, kCy - 100};
  const struct {
    const char* label;
    int y;  // of the field, in the dialog
  } fields[] = {{"帐  号:", 50}, {"密  码:", 100}, {"确认密码:", 150}};
  for (const auto& f : fields) {
    SCOPED_TRACE(utf8(f.label));
    const std::optional<std::pair<int, int>> at = find_text("dialog.png", f.label);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(*at, std::make_pair(corner.first + 50 + 8, corner.second + f.y + 6));
  }
  const std::optional<std::pair<int, int>> title = find_text("dialog.png", "请自定义管理员个人信息");
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->second, corner.second + 6);

  EXPECT_FALSE(shows("dialog.png", "拼音"));
  EXPECT_TRUE(shows("name.png", "拼音"));
  EXPECT_FALSE(shows("password.png", "拼音"));
}

}  // namespace
}  // namespace setup_test
