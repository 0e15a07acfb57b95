// Removing the product before Windows starts: the pre-install system files
// become the live files again, every stored system, the install folder and
// the shortcuts go, the start files that were kept come back, and the machine
// restarts through interrupt 18h.
//
// A run stopped anywhere by a power cut is finished by the next one: nothing
// is deleted before the backups stand under the live names (the restore moves
// the live files aside first, and puts everything back when it fails; see
// uninstall_restore.h), every later step may be done again, and the
// start files are checked beside their places before a file in place goes
// (uninstall_start_files.h). The steps run so that the boot program stops
// starting as late as can be: its AUTOEXEC.BAT is dealt with after every
// other step but the removal of what is left of C:\KOBATRE, and until then
// the install folder holds everything the boot program needs to run the
// uninstall again.
#pragma once

// The restore attempts made before giving up.
constexpr int kRestoreAttempts = 1;

// Called, when set, after each progress text of the uninstall is drawn, with
// its number of blocks. A complete run clears the screen and ends at once, so
// this is the one place a test sees the last blocks of the bar.
extern void (*uninstall_progress_drawn)(int blocks);

// Returns only when it stopped before changing a file (refused, a backup
// missing) or after a failed restore was undone; else ends with int 18h. A
// missing deltree ends the program through quit_to_dos.
void uninstall_product();
