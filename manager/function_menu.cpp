// The function menu " 功能菜单" on the program's one pop-up menu.
#include "manager/function_menu.h"

#include "common/routines.h"
#include "toolkit/windows/popup_menu.h"

namespace {

// Fixed for the whole run; not const only because PopupMenu::open takes it so.
MenuDef function_menu_def{" 功能菜单",
                          8,
                          11,
                          "",
                          {{" 创建系统", show_create_system_dialog, ""},
                           {" 创建用户", show_create_user_dialog, ""},
                           {" 系统设置", show_system_settings_dialog, ""},
                           {" 用户设置", show_user_settings_dialog, ""},
                           {" 背景设置", show_background_dialog, ""},
                           {" 引导开关", toggle_boot_login, ""},
                           {" 声音开关", toggle_boot_sound, ""},
                           {"  退  出 ", quit_to_dos, ""}}};

PopupMenu function_menu;

}  // namespace

void run_function_menu() {
  function_menu.set_draggable(0);
  function_menu.set_position(0, 0);
  function_menu.set_close_first(1);
  if (!function_menu.open(&function_menu_def)) return;
  function_menu.run();
}
