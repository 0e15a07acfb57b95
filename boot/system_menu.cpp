// The system menu " 系统登录": one item per system of win_str in list order,
// each choosing the switch to its list position; an item can be chosen while
// its enable flag is set.
#include <cstdio>

#include "boot/boot_state.h"
#include "boot/menus.h"
#include "boot/registry_setup.h"
#include "boot/switch_system.h"
#include "common/system_list.h"
#include "toolkit/windows/popup_menu.h"

std::int16_t system_enabled[kEnableFlagCount + 1] = {};
MenuDef system_menu_def{" 系统登录", 0, 11, nullptr, {}};

namespace {

constexpr int kItemTextSize = 15;
char item_texts[kMaxSystems][kItemTextSize] = {};

}  // namespace

void load_system_list(pc::Stream* list) {
  if (!read_system_list_header(list, header_copy)) return;
  if (header_copy.current_system == 0 || header_copy.pending_setup[0] != '\0') {
    set_up_registries(list, header_copy);
    current_number = header_copy.current_system;
  }
  int count = 0;
  for (int position = 1; position <= header_copy.system_count && position <= kMaxSystems; ++position) {
    SystemEntry entry;
    if (!read_system_entry(list, position, entry)) break;
    std::snprintf(item_texts[position - 1], kItemTextSize, " %s", entry.name);
    system_menu_def.items[position - 1] = MenuItem{item_texts[position - 1], switch_system_at[position], nullptr};
    system_enabled[position] = entry.is_public != 0 ? 1 : 0;
    count = position;
  }
  system_menu_def.count = static_cast<std::int16_t>(count);
}

void run_system_menu() {
  // Built for each showing, as a window finds out at its construction
  // whether the screen under it can be kept.
  PopupMenu menu;
  menu.set_draggable(0);
  menu.set_position(0, 0);
  menu.set_close_first(1);
  if (!menu.open(&system_menu_def)) return;
  for (std::int16_t i = 1; i <= system_menu_def.count; ++i) menu.set_item_enabled(i, system_enabled[i]);
  menu.run();
}
