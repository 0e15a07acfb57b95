// " 背景设置": the picture the boot program shows behind its menus, stored as
// a typed path in background_path of win_str once a file of that name exists.
#include <cstring>

#include "common/records.h"
#include "common/shared_file.h"
#include "manager/function_menu.h"
#include "manager/tool_dialog.h"
#include "platform/dos.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/windows/dialog.h"
#include "toolkit/windows/message_box.h"

namespace {

constexpr std::uint16_t kPathFieldWidth = 25;  // 24 bytes of path
constexpr long kBackgroundOffset = 3;

// Stores the path in the header of the open list. Only the path and its NUL
// change; every other byte of the header stays as the file had it.
void store_path(pc::Stream* list, const char* path) {
  std::uint8_t raw[kSystemListHeaderSize];
  if (!read_at(list, 0, raw, sizeof raw)) {
    message_box("操作失败", "系统列表文件 win_str 已损坏或不存在", 1, 14, 9);
    return;
  }
  if (!file_exists(path)) {
    message_box("操作失败", "路径不正确", 1, 14, 9);
    return;
  }
  const std::size_t len = std::strlen(path);
  if (len + 1 > static_cast<std::size_t>(kBackgroundPathSize)) {
    message_box("操作失败", "路径不正确", 1, 14, 9);
    return;
  }
  std::memcpy(raw + kBackgroundOffset, path, len + 1);
  if (!write_at(list, 0, raw, sizeof raw)) {
    message_box("操作失败", "无法写入系统列表文件 win_str", 1, 14, 9);
    return;
  }
  message_box("操作完成", "开机背景已变换", 1, 14, 9);
}

}  // namespace

void show_background_dialog() {
  mouse_set_pos(400, 300);
  pc::Stream* list = open_shared_file(kSystemListPath, "r+b");
  if (!list) {
    message_box("操作失败", "系统列表文件 win_str 已损坏或不存在", 1, 14, 9);
    return;
  }
  Dialog dialog;
  TextField path_field;
  if (!open_tool_dialog(dialog, "背 景 设 置", -180, -80, 180, 80)) {
    pc::fclose(list);
    return;
  }
  const TextFieldDesc path_desc{20, 75, kPathFieldWidth, 0, "完整路径:", 0, 0, ""};
  path_field.create(&path_desc);
  path_field.allow_ime(0);
  dialog.add_control(&path_field);
  path_field.set_focus(1);
  font_printf(20, 30, 1, "最高支持800*600,256色BMP图。");
  font_printf(20, 50, 1, "输入路径 例: C:\\KOBATRE\\VUD.BMP ");
  dialog.add_ok(70, 115);
  dialog.add_cancel(190, 115);
  mouse_show();
  dialog.run();
  char path[TextField::kTextSize] = {};
  path_field.get_text(path);
  const bool ok = dialog.result() == 1;
  dialog.close();
  if (ok) store_path(list, path);
  pc::fclose(list);
}
