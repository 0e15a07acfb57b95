// The management program's function menu " 功能菜单" and the actions its
// items call. Each action runs after the menu has been hidden; it either
// returns to the menu loop or ends the program.
#pragma once

// Sets up the program's pop-up menu and runs the function menu once.
void run_function_menu();

// The items' actions, in menu order; the last item is quit_to_dos.
void show_create_system_dialog();    // " 创建系统"
void show_create_user_dialog();      // " 创建用户"
void show_system_settings_dialog();  // " 系统设置"
void show_user_settings_dialog();    // " 用户设置"
void show_background_dialog();       // " 背景设置"
void toggle_boot_login();            // " 引导开关"
void toggle_boot_sound();            // " 声音开关"
