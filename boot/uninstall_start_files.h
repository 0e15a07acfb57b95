// The uninstall's start files: the pre-install MSDOS.SYS, CONFIG.SYS and
// AUTOEXEC.BAT of the root of drive C: and DOSSTART.BAT of the Windows folder,
// which the installer kept in C:\KOBATRE (each only when it existed), go back
// to their places. The Windows folder is the current folder.
//
// A start file in place is never deleted before its replacement is checked:
// each kept copy is first copied next to its place under the extension .vud
// ("c:\msdos.vud") and checked there (present, the kept copy's size); only
// then does the file in place go, and the checked copy is renamed to its
// name. Every step may be done again: a run that a power cut stopped copies
// again what is not in place yet.
#pragma once

enum StartFile { kMsdosSys, kConfigSys, kDosstartBat, kAutoexecBat, kStartFileCount };

// Whether the installer kept this start file.
bool start_file_kept(int which);
// The name a message gives it ("CONFIG.SYS").
const char* start_file_name(int which);
// Copies every kept start file next to its place; the first whose copy is
// not right, or kStartFileCount when every one is.
int stage_start_files();
// Puts the checked copy of a kept start file in its place (with the
// attributes the file has there: MSDOS.SYS read-only, hidden and system);
// true when the place then holds a file of the kept copy's size. A start file
// that was not kept: true, nothing done.
bool place_start_file(int which);
