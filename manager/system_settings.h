// " 系统设置": the systems of win_str with the selected one's name and public
// flag. "应用" stores a changed name and flag, "删除" removes the system (see
// system_removal.h), "启动" writes the automatic start delay for the selected
// system with the countdown typed in "延时", "关闭" deletes it; "退出", Esc and
// the close box end the dialog. win_str is open while the dialog is.
#pragma once

#include "platform/dos.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/radio_group.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/windows/dialog.h"

// The dialog while it runs (a local of the action: a dialog learns at its
// construction whether the screen under it can be kept); null otherwise.
extern Dialog* system_settings_dialog;
extern ListBox settings_system_list;
extern TextField settings_name_field;
extern RadioGroup settings_public_group;
extern TextField settings_delay_field;
// win_str while the dialog is open; null otherwise.
extern pc::Stream* settings_list_stream;
// The list position whose name and flag the dialog shows.
extern int last_shown_system;

// The list's redraw callback: shows the record of a newly selected system.
void on_system_selected();
// "启动": delay := {the countdown 0 to 9, the selected list position}.
void enable_auto_boot();
// "关闭": delay deleted.
void disable_auto_boot();
// "应用": the name field and the public flag into the selected record.
void apply_system_settings();
// "删除": after the checks and a confirmation, the selected system removed.
void delete_selected_system();
// "退出": closes the dialog and win_str.
void close_system_settings();
