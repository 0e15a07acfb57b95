// The uninstall's first change: the pre-install backups of the Windows folder
// (vuduser, vudsys, vudwin, vudini, vudpro) become the live files again, in
// the Windows folder as the current folder.
//
// No file is deleted here, and every step leaves a drive from which the next
// run goes on, whatever step a power cut stops at:
// 1. every live file (and classes.dat) is moved aside under its backup's name
//    with the extension .old ("vudsys.old"), its attributes kept; the later
//    vud*.* removal takes these names with it;
// 2. then the flag file C:\KOBATRE\UNINST is made: no live file stands under
//    its live name any more;
// 3. then each backup is renamed to its live name.
// A run that finds the flag knows that every live file it sees is a backup
// put back already. When the restore fails, everything goes back under its
// own name; the flag goes before the live files come back.
#pragma once

// Clears the backups' attributes (remembering them for an undo) and tells
// whether the four required backups are there, each under its own name or,
// after an earlier run's restore, under its live name.
bool backups_there();
// Step 1 and 2 of a restore attempt; true when no live file is left in place
// and the flag stands.
bool move_live_files_aside();
// Step 3; true when the four required live files stand and no backup is left.
bool rename_backups_live();
// Puts every file of this or an earlier run's restore back under its own
// name; true when that left the installation as it was (the flag gone, the
// backups and the live files under their own names, nothing left aside).
bool undo_restore();
