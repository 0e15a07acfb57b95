// The installer's main routine: the start-up checks in the DOS window of
// Windows, the picture of the medium, then the repair of an existing
// installation (one whose install folder holds win_str, user or a kept start
// file) or the installation itself, each ending with a message and the end
// of the program.
#pragma once

// The product files, copied from the medium into the install folder by the
// installation and the repair, in this order.
constexpr const char* kProductFiles[] = {"kobatre.exe", "kobat.exe",   "mouse.com",
                                         "vud.bmp",     "clib16j.dot", "kobat.ico"};
// The two desktop shortcuts of the medium.
constexpr const char* kShortcutFiles[] = {"vornale管理系统.pif", "vornale引导系统.pif"};

[[noreturn]] void setup_main();

// Puts each missing (or empty) file of the Windows DOS tools in place from
// the medium: regedit.exe, command\deltree.exe, command\xcopy.exe and
// command\xcopy32.mod.
void place_dos_tools();
