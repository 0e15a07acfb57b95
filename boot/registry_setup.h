// The registry set-up of new systems: the dialog that asks for a system's
// program-files folder, the script vudtemp.reg in its three forms, the live
// and the stored import through the real-mode registry editor, and the
// set-up run at boot for the first start and for every pending system.
//
// The script lives in the current folder, is written anew for every import
// (GB2312 lines, each ended with CR LF, no blank line) and is deleted right
// after its import.
#pragma once
#include <cstdint>

#include "common/records.h"
#include "platform/dos.h"

constexpr const char* kRegScriptName = "vudtemp.reg";
constexpr int kProgramFilesBufferSize = 50;
constexpr int kProgramFilesMaxLength = 24;
// A typed path with every byte doubled, and its NUL.
constexpr int kEscapedPathSize = 2 * kProgramFilesMaxLength + 1;
constexpr int kLiveImportSize = 50;
constexpr int kStoredImportSize = 88;

// The path accepted by the last ask_program_files_path (at most 24 bytes).
extern char program_files_path[kProgramFilesBufferSize];

// The title of the last path dialog (the dialog keeps a pointer to it).
constexpr int kPathDialogTitleSize = 40;
extern char path_dialog_title[kPathDialogTitleSize];

// Asks for the program-files folder of the system called name (at most 9
// bytes are used). Mode 1: OK and Cancel; non-zero after OK, 0 after Cancel,
// Esc or the close box, which leave program_files_path untouched. Mode 0: OK
// only, and the question comes back with its initial text until OK. In
// either mode 0 when the dialog cannot be shown (the screen under it cannot
// be saved), with the buffer untouched.
std::int16_t ask_program_files_path(const char* name, std::int16_t mode);

// path (at most 24 bytes are used) as a REGEDIT4 string body: a backslash
// and a double quote are each preceded by a backslash.
void escape_reg_path(const char* path, char (&out)[kEscapedPathSize]);

enum class RegScriptForm { FirstStart, NewSystem, PathChange };

// Writes vudtemp.reg anew. folder is the system folder of the shell-folder
// lines ("WIN981", "win982"; unused by the path-change form), escaped_path
// the two program-files values. 1 when every byte was written.
int write_reg_script(RegScriptForm form, const char* folder, const char* escaped_path);

// The two command lines around the Windows folder taken for the run; 0, with
// the buffer empty, when no folder was taken, the folder is too long for the
// buffer or digit is not 1 to 9.
int build_live_import(char (&command)[kLiveImportSize]);
int build_stored_import(int digit, char (&command)[kStoredImportSize]);

// Writes the script and imports it: live for digit 0, else into the stored
// hives of system digit; then deletes the script. A leftover script is
// replaced whatever its attributes. Nothing is imported when the command
// cannot be built or the script could not be written whole. 1 when the
// registry editor imported the script (it ended with 0).
int import_reg_script(RegScriptForm form, const char* folder, const char* typed_path, int digit);

// The set-up at boot. header holds what was read from offset 0 of the open
// list; the hives of a set-up cut off at an earlier start have been put back
// (boot/hive_backup.h). With current_system 0: asks for system 1's folder,
// imports the first-start script live and sets current_system to 1 (pending
// digits stay for the next start). Otherwise, for every pending digit in
// turn, asks for the folder of the entry it belongs to and imports the
// new-system script into that system's stored hives. A digit is cleared, and
// current_system set, only once its import ran; the first set-up that does
// not run keeps its digit and those after it for the next start. Bytes of
// pending_setup that name no system are cleared. Then writes current_system
// and pending_setup back (the rest of the header as the file holds it),
// deletes the hives' copies and leaves the stream at offset 48. The caller
// takes its copy of current_system from header afterwards.
void set_up_registries(pc::Stream* list, SystemListHeader& header);
