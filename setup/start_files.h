// The Windows start files and the boot program's hook in them, for the
// installation and the repair alike: each pre-install start file is kept in
// the install folder under its own name (MSDOS.SYS, AUTOEXEC.BAT and
// CONFIG.SYS of the root, DOSSTART.BAT of the Windows folder), and only once
// every kept copy is checked in place are the start files changed: MSDOS.SYS
// gets its two lines, CONFIG.SYS and DOSSTART.BAT go, AUTOEXEC.BAT becomes
// the two lines that start the boot program.
//
// Both steps look at what is already there, so that a run finishes what an
// earlier one cut off began: a kept copy that exists is never overwritten
// (one left empty by a copy cut off before it wrote is taken anew), a start
// file that already carries the hook is never kept, MSDOS.SYS never gets its
// lines twice, and CONFIG.SYS and DOSSTART.BAT are deleted only while they
// hold the bytes of their kept copies.
#pragma once

// The new AUTOEXEC.BAT, byte for byte.
constexpr char kHookedAutoexec[] = "@echo off\r\n@c:\\kobatre\\kobatre.exe >nul\r\n";

// Keeps each start file that is there, carries no hook and has no kept copy
// yet, and checks each copy made (present, the size of its start file). 1
// when every one is in place; 0 after a copy that is not, with every start
// file as it was (its attributes given back).
int keep_start_files();

// Hooks the boot program into the start files; run only after
// keep_start_files has reported 1.
void hook_start_files();
