// The management program's main routine: the start-up checks, the default
// background, the administrator's login, then the function menu for ever.
// Every end goes through quit_to_dos.
#pragma once

[[noreturn]] void tool_main();

// The login dialog "请输入管理员信息"; after OK check_admin_login, otherwise
// the program ends.
void ask_admin_login();

// Returns only when entered_name and entered_password equal the name and the
// plain password of the first record of user (byte for byte, so case
// matters); otherwise reports and ends the program. user is never written.
void check_admin_login();
