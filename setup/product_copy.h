// The product copy and the first-system snapshot of an installation: the
// product files from the medium into the install folder, the initial system
// and its folder WIN980, the pre-install backups of the live system files,
// and the running system's shell folders as the folder WIN981 of system 1,
// with a progress bar of 60 steps that pace the display.
#pragma once
#include "common/routines.h"

// How often the backups of the live system files are tried before the
// installation gives up.
constexpr int kBackupAttempts = 3;

// The command buffer of build_xcopy_command.
extern char xcopy_command[kCommandBufferSize];

// xcopy_command := <Windows folder> + "\command\xcopy " + source (at most 28)
// + " c:\kobatre\win98" + digit (at most 3) + "\" + destination (at most 28)
// + "/i/e/y>nul". /y: a file already in the destination, left by an earlier
// installation cut off, is overwritten without the question that >nul would
// hide. 1 when built; a piece over its limit, a command that would
// not fit, an empty source or no Windows folder leave the buffer empty (0),
// and nothing is to be run.
int build_xcopy_command(const char* source, const char* destination, const char* digit);

// The copies and the snapshot, from the medium as the current folder; returns
// with the root of the Windows drive current. When a product file is not in
// place after its copy, or the backups still do not all exist after the last
// attempt, the installer gives up.
void copy_product_and_snapshot_system();

// 1 when each product file lies in the install folder with the size of the
// medium's, the medium being the current folder.
int product_in_place();

// Says with the text that the installation could not be completed, removes
// what this run made (the install folder when it was not there before, and
// the initial system's files and the backups that were not) and ends.
[[noreturn]] void give_up_installation(const char* text);

// The progress display: the panel, the trough and the labels, with the bar
// empty; then steps of 6 pixels each, 100 ms apart.
void draw_progress_frame();
void progress_steps(int count);
