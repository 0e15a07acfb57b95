// The user menu " 用户菜单 ": the login, the program-files path setting and
// the uninstall.
#include "boot/admin_dialog.h"
#include "boot/login.h"
#include "boot/menus.h"
#include "toolkit/windows/popup_menu.h"

namespace {

MenuDef user_menu_def{" 用户菜单 ",
                      3,
                      11,
                      "",
                      {{" 用户登录", run_login_dialog, ""},
                       {" 路径设置", run_path_admin_dialog, ""},
                       {" 卸载程序", run_uninstall_dialog, ""}}};

}  // namespace

void run_user_menu() {
  PopupMenu menu;
  menu.set_draggable(0);
  menu.set_position(0, 0);
  menu.set_close_first(1);
  if (!menu.open(&user_menu_def)) return;
  menu.run();
}
