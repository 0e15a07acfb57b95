// Pieces of the command interpreter shared by its source files: the parsed
// form of a command line, path helpers, output, the built-ins and the file
// copy that both copy and xcopy use. Not part of the seam.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/filesystem.h"

namespace pc::shell_detail {

// --- Command line syntax (command_line.cpp). ---

struct Redirection {
  std::string out;      // target of > or >>, as typed; empty when none
  bool append = false;  // >>
  std::string in;       // source of <, as typed; empty when none
};

// A command line with its redirections taken out.
struct ParsedLine {
  std::string text;  // the line without leading blanks and '@', without redirections
  Redirection redir;
  bool pipe = false;         // a '|' outside quotes (not supported)
  std::string syntax_error;  // a redirection without a file name
};

// Drops leading blanks and '@' characters.
std::string strip_leading(const std::string& line);
// Drops leading blanks only.
std::string strip_leading_blanks(const std::string& s);
// Drops trailing blanks, CR and LF.
std::string strip_trailing(const std::string& line);
// Takes the redirections out of a line (anywhere in it, glued or not).
ParsedLine parse_line(const std::string& line);

// The command word and what follows it.
struct CommandWord {
  std::string word;  // the command name as typed ("cd", "c:", "c:\kobatre\mouse.com")
  std::string rest;  // everything after it, as typed
  bool builtin = false;
  std::string builtin_name;  // lower case, when builtin
};
// Splits the command word off a line (already stripped of redirections).
CommandWord split_command(const std::string& text);
bool is_builtin(const std::string& lower_name);

// Argument words: blanks separate them, each '/' outside quotes starts a new
// word ("vuduser3/y" gives "vuduser3" and "/y"), double quotes group and are
// removed. With plus_words a '+' outside quotes is a word of its own, as copy
// joins its sources ("a.txt+b.txt" gives "a.txt", "+", "b.txt").
std::vector<std::string> split_words(const std::string& rest, bool plus_words = false);

// --- Names and paths (paths.cpp). ---

std::string lower(const std::string& s);
bool has_wildcards(const std::string& s);
// The folder part of a path including its last backslash or drive colon
// ("c:\kobatre\", "c:", ""), and the last piece.
std::string dir_part(const std::string& path);
std::string name_part(const std::string& path);
// A folder (full or as typed) joined with a name.
std::string join(const std::string& dir, const std::string& name);
// The full path of a folder given as typed ("" is the current folder, "c:"
// the current folder of C:, "c:\kobatre\" the folder c:\kobatre); empty
// when it is no existing folder, with the error in err.
std::string full_folder(const std::string& dir, int* err = nullptr);
// True for "x:", "x:\" and paths ending in a backslash.
bool names_folder(const std::string& path);
// DOS's rename template: "*.BAK" over "USER.DAT" gives "USER.BAK".
std::string apply_template(const std::string& tmpl, const std::string& name);
// True in a DOS window of Windows (windir set), where copy and xcopy give what
// they make the long names of their sources.
bool windows_running();
// True for a name DOS cannot store as it is (upper case aside): no valid 8.3
// name. In a DOS window such a typed name is kept as a long name.
bool is_long_name(const std::string& piece);
// A switch word ("/Y") in lower case without the slash; empty for a non-switch.
bool is_switch(const std::string& word);
std::string switch_name(const std::string& word);

// --- Output and messages. ---

// A line of output of the running command (CR LF is added).
void say(const std::string& text);
// Text without a line end.
void say_raw(const std::string& text);

// --- Files. ---

// Reads a whole file through the DOS file system; returns a DOS error code.
int read_file(const std::string& path, std::string& out);
// Creates every missing folder of a full folder path; returns a DOS error code.
// With long_names a piece that is a long name is made under that name.
int make_dirs(const std::string& full_dir, bool long_names = false);

enum class CopyResult { Ok, SourceFault, ReadError, CreateError, WriteError };
struct CopyOutcome {
  CopyResult result = CopyResult::Ok;
  int error = 0;  // the DOS error code of the failing call
};
// Copies one file (full DOS paths). When append is set the source is added to
// the end of an existing destination. A copy that fails leaves no destination
// behind (an injected copy fault removes an old destination too). With
// long_name a new destination is made under its last piece as a long name
// (FileSystem::create_long). With text_source the source is read as text, up
// to its first Ctrl+Z.
CopyOutcome copy_file(const std::string& src, const std::string& dst, bool append = false,
                      bool long_name = false, bool text_source = false);
// The message for a failed copy.
std::string copy_error_text(const CopyOutcome& o, const std::string& src, const std::string& dst);
// The DOS error code as a short message ("Access denied", "Path not found").
std::string error_text(int dos_error);
// Adds the end-of-file mark Ctrl+Z to the end of a file; a DOS error code.
int append_eof_mark(const std::string& path);
// Cuts a file at its first Ctrl+Z (nothing when it has none); a DOS error code.
int cut_at_eof_mark(const std::string& path);

// A file a command line names, as find-first shows it.
struct FoundFile {
  std::string full;  // full DOS path
  std::string name;  // short name
  std::uint8_t attr = 0;
  std::string long_name;
};
// The files a name stands for: a wildcard pattern, a folder (all its files
// when folder_means_contents, else the folder itself when dirs is set), or one
// file. Hidden and system files only when the mask has their bits.
std::vector<FoundFile> find_files(const std::string& name, std::uint8_t mask, bool dirs,
                                  bool folder_means_contents);
// True when two names are the same file (full paths compared).
bool same_file(const std::string& a, const std::string& b);
// A device name as the last piece of a path (NUL, CON, PRN, AUX, LPT1-3,
// COM1-4, with or without an extension or colon); is_console for CON.
bool is_device_name(const std::string& path, bool* is_console = nullptr);

// --- Built-ins (builtins_*.cpp). Each returns 0 when it worked, 1 when not. ---

struct BatchFrame;

int builtin_copy(const std::vector<std::string>& words);
int builtin_del(const std::vector<std::string>& words);
int builtin_ren(const std::vector<std::string>& words);
int builtin_attrib(const std::vector<std::string>& words);
int builtin_type(const std::vector<std::string>& words);
int builtin_dir(const std::vector<std::string>& words);
int builtin_md(const std::vector<std::string>& words);
int builtin_rd(const std::vector<std::string>& words);
int builtin_cd(const std::vector<std::string>& words);
int change_drive(char letter);
int builtin_echo(const std::string& rest);
int builtin_set(const std::string& rest);
int builtin_path(const std::string& rest);
int builtin_prompt(const std::string& rest);
int builtin_pause();
// Reads a line typed at the keyboard up to Enter (not echoed); false for
// Ctrl+C or Ctrl+Break.
bool read_typed_line(std::string& line);

// --- The interpreter (shell.cpp, batch.cpp). ---

// A batch file being run.
struct BatchFrame {
  std::string path;  // full DOS path
  std::vector<std::string> params;  // %0 .. %9 (and more, for shift)
  std::uint32_t offset = 0;         // where the next line starts
  bool ended = false;               // stop after the current line
};

// Runs a line and records it as an exec event of the transcript.
int run_recorded(const std::string& line, BatchFrame* frame);
// Runs a line without an event of its own (the command of an if, of lh).
int execute(const std::string& line, BatchFrame* frame);
// Runs a batch file (params[0] is %0). A batch line that names a batch file
// without call ends its own batch file once the named one is done.
int run_batch_file(const std::string& full_path, const std::vector<std::string>& params);
// Batch-only built-ins.
int batch_goto(BatchFrame* frame, const std::string& rest);
int batch_if(BatchFrame* frame, const std::string& rest);
int batch_shift(BatchFrame* frame);
// %% and %0-%9 and %NAME%.
std::string expand_batch_line(const std::string& line, const BatchFrame& frame);

// The last exit code of a program, as "if errorlevel" tests it.
int last_errorlevel();
void set_last_errorlevel(int code);

// The full path of a program file for a command name: the name with or
// without .COM, .EXE, .BAT, in the current folder and then through PATH, or
// by a given path. Empty when there is none.
std::string find_program_file(const std::string& name);

}  // namespace pc::shell_detail
