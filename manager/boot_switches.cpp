// " 引导开关" and " 声音开关": the flag files off and sound of the install
// folder, whose presence alone switches the boot program's login or its
// sounds off. Each change is asked for first.
#include "common/records.h"
#include "common/routines.h"
#include "manager/function_menu.h"
#include "platform/dos.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/windows/message_box.h"

namespace {

struct Switch {
  const char* flag_path;
  const char* title;
  const char* switch_on;   // asked while the flag file is there
  const char* switch_off;  // asked while it is not
};

constexpr Switch kBootLogin{kLoginOffFlagPath, "警 告", "确定要启动开机引导吗!!!", "确定要屏蔽开机引导吗!!!"};
constexpr Switch kBootSound{kSoundOffFlagPath, "提 示", "确定要启动开机引导声音吗!!!",
                            "确定要屏蔽开机引导声音吗!!!"};

void toggle(const Switch& s) {
  if (file_exists(s.flag_path)) {
    if (message_box(s.title, s.switch_on, 1, 14, 9) != 1) return;
    clear_file_attributes(s.flag_path);
    if (pc::remove(s.flag_path) != 0) message_box("操作失败", "无法删除开关文件", 1, 14, 9);
    return;
  }
  if (message_box(s.title, s.switch_off, 1, 14, 9) != 1) return;
  pc::Stream* flag = pc::fopen(s.flag_path, "wb");
  if (!flag) {
    message_box("操作失败", "无法建立开关文件", 1, 14, 9);
    return;
  }
  pc::fclose(flag);
}

}  // namespace

void toggle_boot_login() { toggle(kBootLogin); }
void toggle_boot_sound() { toggle(kBootSound); }
