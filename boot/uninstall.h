// Removing the product before Windows starts: the pre-install system files
// become the live files again, every stored system, the install folder and
// the shortcuts go, the start files that were kept come back, and the machine
// restarts through interrupt 18h.
//
// Nothing is deleted before the backups are in place: the live system files
// and classes.dat are first renamed aside (to vudkeep.NNN names, which the
// final vud*.* removal takes with it), then the backups are renamed to the
// live names. When that fails the files are put back as they were and the
// program goes back to its menus.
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
