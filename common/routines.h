// The small routines every program carries: ending the program, changing to
// a folder, setting DOS attributes, renaming with a number suffix, building
// paths and command lines in fixed buffers, deleting with the Windows tool
// deltree, and turning a stored password round.
//
// A program chooses its copy of the routines once (set_common_program) and
// hands over its Windows folder (take_windows_folder). Names are never cut:
// a piece longer than the program's limit for it, or a result that would not
// fit its buffer, leaves the buffer empty and the routine reports 0 and does
// nothing; so does an empty name.
#pragma once
#include "common/program.h"
#include "common/records.h"

constexpr int kPathBufferSize = 50;     // 49 characters and a NUL
constexpr int kCommandBufferSize = 100; // 99 characters and a NUL

// The program's path buffer, written by build_path and read right after it.
extern char path_buffer[kPathBufferSize];
// The command buffers of build_copy_command and delete_path.
extern char copy_command[kCommandBufferSize];
extern char deltree_command[kCommandBufferSize];

// Chooses the program whose copy of the routines runs (the boot program's
// until chosen).
void set_common_program(Program program);
Program common_program();

// Takes the Windows folder for the run when it passes check_windows_folder
// for the program (1); else holds no folder (0), and delete_path runs nothing.
int take_windows_folder(const char* folder);
// The folder taken; "" when none.
const char* windows_folder();

// Hides the mouse pointer, shuts the mouse down, closes graphics and ends the
// program with exit code 0; before graphics too, leaving the text screen.
[[noreturn]] void quit_to_dos();

// Runs the first two characters of drive_path (a drive letter and a colon)
// through the command interpreter, then makes dir the current folder. 1 when
// the folder changed; 0, running nothing, when drive_path names no drive.
int change_drive_and_dir(const char* drive_path, const char* dir);

// DOS attributes 0, or 7 (read-only, hidden, system); a missing file is no
// error. 1 when the attributes were set.
int clear_file_attributes(const char* path);
int hide_file(const char* path);
// The same on name followed by suffix.
int clear_suffixed_attributes(const char* name, const char* suffix);
int hide_suffixed_file(const char* name, const char* suffix);

// DOS rename of path to name followed by suffix, and back. 1 when renamed.
int rename_to_suffixed(const char* path, const char* name, const char* suffix);
int rename_from_suffixed(const char* name, const char* suffix, const char* path);

// path_buffer := base + second (at most 30 characters) + third (at most 30 in
// the boot program, 15 in the others). 1 when built; pass "" for a piece not
// needed.
int build_path(const char* base, const char* second, const char* third);

// copy_command := "copy " + first (at most 50) + second (at most 50) + third
// (at most 25) + ">nul"; the pieces carry their own blanks. 1 when built;
// the caller runs it. An empty first piece is refused.
int build_copy_command(const char* first, const char* second, const char* third);

// Runs "<Windows folder>\command\deltree /y " + name + " >nul". 1 when the
// command ran; 0 when it would not fit its buffer, no Windows folder was
// taken, or the name is empty or holds a blank or one of < > | & ^ % ".
int delete_path(const char* name);
// The management program's form: the name is prefix (at most 8) + middle (at
// most 6) + digits (at most 3).
int delete_path(const char* prefix, const char* digits, const char* middle);

// Complements the 10 bytes of the password: stored form to plain and back.
void toggle_account_passwords(AccountEntry& account);

// Writes the program's start-up failure text to standard output (the
// installer beeps first).
void report_init_error();
