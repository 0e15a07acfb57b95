// The boot program's two pop-up menus and the login.
//
// The system menu " 系统登录" lists the systems of win_str in list order; an
// item can be chosen when its system is public or a login of this run allowed
// it, and choosing it makes that system live. The user menu " 用户菜单 "
// holds the login, the program-files path setting and the uninstall. A login
// never switches by itself: it only enables items of the system menu.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "toolkit/windows/popup_menu.h"

// Enable flags, one per list position 1 to 10 (index 0 unused), held for the
// whole run; they only grow.
constexpr int kEnableFlagCount = 10;
extern std::int16_t system_enabled[kEnableFlagCount + 1];

// The system menu as load_system_list built it: item i is " " and the name
// of the entry at list position i, choosing the switch to that position.
extern MenuDef system_menu_def;

// Called once at start-up with win_str open for reading and writing and its
// header read into the boot program's header copy. Runs the registry set-up
// first when the current number is 0 or a set-up is pending, then builds the
// system menu from the entries and sets the enable flags from their public
// flags.
void load_system_list(pc::Stream* list);

// Each sets up its menu and runs it once; returns when the menu was closed
// without a choice or the chosen action returned.
void run_system_menu();
void run_user_menu();
