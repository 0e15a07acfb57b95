// The administrator's program-files path setting: the dialog "安装默认路径设置"
// lists the systems of win_str; "更改" asks for the selected system's new
// folder and imports the path-change script into its registry, the live
// hives for the live system and its stored hives for any other; "退出", Esc
// and the close box end it. win_str is open for reading while the dialog is.
#pragma once

#include "platform/dos.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/list_box.h"

extern ListBox path_system_list;
extern HotkeyButton path_change_button;
extern HotkeyButton path_exit_button;
// The system list while the path dialog is open; null otherwise.
extern pc::Stream* path_list_stream;

void run_path_setting_dialog();
// "更改": nothing for an empty list or when the entry cannot be read.
void change_program_files_path();
// "退出": closes the dialog and the system list.
void close_path_dialog();
