// The files a system number owns outside win_str: its stored system files
// vuduser<d> ... vudpro<d> and vudcla<d> in the Windows folder, and its
// system folder C:\KOBATRE\WIN98<d>.
#pragma once

// Deletes the system folder, then the stored files with vudsys<d> last, so
// that the number turns free only once the rest is gone (vudsys<d> stays
// when anything else could not be deleted); the Windows folder
// is current afterwards. 1 when the folder and every stored file are gone;
// 0, deleting nothing, for a number outside 1 to 9 (an empty digit would
// name the pre-install backups).
int delete_system_files(int number);
