/*
 * Does the DOS file work of three programs with one set of routines, taking the few limits that
 * differ from a table chosen by the current program. Names and command lines are put together by
 * join, which gives either the complete text or an empty buffer. The program must be chosen before
 * the Windows folder is taken, as the folder check depends on it, and the folder must be taken
 * before anything can be deleted. The path and command buffers are shared, so each build
 * overwrites the one before.
 */
#include "common/routines.h"

#include <cstring>
#include <initializer_list>

#include "common/windows_folder.h"
#include "platform/dos.h"

char path_buffer[kPathBufferSize];
char copy_command[kCommandBufferSize];
char deltree_command[kCommandBufferSize];

namespace {

// Negative, so that it cannot be mistaken for a length limit.
constexpr int kWhole = -1;

// What differs between the programs' copies of the routines.
struct Cuts {
  int path_third;            // build_path: third piece
  int clear_suffix;          // clear_suffixed_attributes: suffix
  int hide_suffix;           // hide_suffixed_file: suffix
  std::size_t hide_buffer;   // hide_suffixed_file: name buffer
};

constexpr Cuts kBootCuts{30, 3, 3, 20};
constexpr Cuts kManagerCuts{15, 2, 3, 50};
constexpr Cuts kInstallerCuts{15, 3, 3, 20};

constexpr std::size_t kSuffixedBuffer = 20;  // clear_suffixed_attributes
constexpr std::size_t kRenameBuffer = 50;    // rename_to_suffixed, rename_from_suffixed

Program current_program = Program::Boot;
char held_folder[30];  // the longest folder any program takes, and a NUL

const Cuts& cuts() {
  switch (current_program) {
    case Program::Manager:
      return kManagerCuts;
    case Program::Installer:
      return kInstallerCuts;
    case Program::Boot:
      break;
  }
  return kBootCuts;
}

struct Piece {
  const char* text;
  int cut;  // kWhole: taken whole, however long
};

// Joins the pieces into out (of size bytes, at most a command buffer). A
// piece longer than its cut, or a result that does not fit, leaves out empty:
// a cut name is never handed on. A piece may be out itself.
bool join(char* out, std::size_t size, std::initializer_list<Piece> pieces) {
  // The text is built aside and copied at the end, so a piece that lies in out is read before it
  // is overwritten.
  char joined[kCommandBufferSize];
  if (size > sizeof joined) size = sizeof joined;
  std::size_t len = 0;
  for (const Piece& p : pieces) {
    const char* text = p.text ? p.text : "";
    const std::size_t n = std::strlen(text);
    // The >= keeps one byte for the NUL: a 20-byte buffer takes 19 characters and refuses 20. As
    // len stays below size, the unsigned subtraction cannot wrap.
    if ((p.cut != kWhole && n > static_cast<std::size_t>(p.cut)) || n >= size - len) {
      out[0] = '\0';
      return false;
    }
    std::memcpy(joined + len, text, n);
    len += n;
  }
  joined[len] = '\0';
  std::memcpy(out, joined, len + 1);
  return true;
}

int set_attributes(const char* path, unsigned attributes) {
  if (!path || !*path) return 0;
  return pc::_dos_setfileattr(path, attributes) == 0 ? 1 : 0;
}

// The limit is size and not the length of buf, so a program with a 20-byte name buffer is refused
// names of 20 characters although they would fit here. A size above kPathBufferSize would let join
// write past buf.
int set_suffixed_attributes(const char* name, const char* suffix, int cut, std::size_t size,
                            unsigned attributes) {
  char buf[kPathBufferSize];
  if (!join(buf, size, {{name, kWhole}, {suffix, cut}})) return 0;
  return set_attributes(buf, attributes);
}

// A name that deltree takes as one name and that changes nothing else on the
// command line.
bool one_name(const char* name) {
  if (!name || !*name) return false;
  for (const char* c = name; *c; ++c)
    if (*c == ' ' || *c == '\t' || std::strchr("<>|&^%\"", *c)) return false;
  return true;
}

int run_deltree(const char* name) {
  // Emptied first, so that a refused name does not leave an earlier delete command in the buffer.
  deltree_command[0] = '\0';
  // With the folder c:\windows and the name WIN983 the line becomes c:\windows\command\deltree /y
  // WIN983 >nul.
  if (!one_name(name) || !held_folder[0] ||
      !join(deltree_command, sizeof deltree_command,
            {{held_folder, kWhole}, {"\\command\\deltree /y ", kWhole}, {name, kWhole},
             {" >nul", kWhole}}))
    return 0;
  // The result of the command is not looked at: 1 means that it was handed to the interpreter, not
  // that the folder is gone.
  pc::system(deltree_command);
  return 1;
}

}  // namespace

void set_common_program(Program program) { current_program = program; }

Program common_program() { return current_program; }

int take_windows_folder(const char* folder) {
  // The earlier folder is dropped before the check, so after a refusal nothing can be deleted with
  // it.
  held_folder[0] = '\0';
  if (!check_windows_folder(folder, current_program)) return 0;
  return join(held_folder, sizeof held_folder, {{folder, kWhole}}) ? 1 : 0;
}

const char* windows_folder() { return held_folder; }

int change_drive_and_dir(const char* drive_path, const char* dir) {
  if (!drive_path || !dir || !*dir) return 0;
  const char d = drive_path[0];
  if (!((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z')) || drive_path[1] != ':') return 0;
  // Only the letter and the colon reach the interpreter, whatever follows them in drive_path.
  const char drive[3] = {d, ':', '\0'};
  // The drive changes first, so that a dir without a drive letter is looked up on the new drive.
  pc::system(drive);
  return pc::chdir(dir) == 0 ? 1 : 0;
}

int clear_file_attributes(const char* path) { return set_attributes(path, 0); }

int hide_file(const char* path) {
  return set_attributes(path, pc::FA_RDONLY | pc::FA_HIDDEN | pc::FA_SYSTEM);
}

int clear_suffixed_attributes(const char* name, const char* suffix) {
  return set_suffixed_attributes(name, suffix, cuts().clear_suffix, kSuffixedBuffer, 0);
}

int hide_suffixed_file(const char* name, const char* suffix) {
  return set_suffixed_attributes(name, suffix, cuts().hide_suffix, cuts().hide_buffer,
                                 pc::FA_RDONLY | pc::FA_HIDDEN | pc::FA_SYSTEM);
}

int rename_to_suffixed(const char* path, const char* name, const char* suffix) {
  char buf[kRenameBuffer];
  if (!path || !*path || !join(buf, sizeof buf, {{name, kWhole}, {suffix, 3}})) return 0;
  return pc::rename(path, buf) == 0 ? 1 : 0;
}

int rename_from_suffixed(const char* name, const char* suffix, const char* path) {
  char buf[kRenameBuffer];
  if (!path || !*path || !join(buf, sizeof buf, {{name, kWhole}, {suffix, 3}})) return 0;
  return pc::rename(buf, path) == 0 ? 1 : 0;
}

int build_path(const char* base, const char* second, const char* third) {
  // The base may be path_buffer itself, so a path can be lengthened by a further call; a failed
  // call empties it.
  return join(path_buffer, sizeof path_buffer,
              {{base, kWhole}, {second, 30}, {third, cuts().path_third}})
             ? 1
             : 0;
}

int build_copy_command(const char* first, const char* second, const char* third) {
  // Without this test join would skip the missing piece and make a copy command from the remaining
  // ones.
  if (!first || !*first) {  // nothing to copy
    copy_command[0] = '\0';
    return 0;
  }
  // Pieces within their own limits can still be refused together: 5 + 50 + 50 + 25 + 4 is 134, and
  // the buffer takes 99.
  return join(copy_command, sizeof copy_command,
              {{"copy ", kWhole}, {first, 50}, {second, 50}, {third, 25}, {">nul", kWhole}})
             ? 1
             : 0;
}

int delete_path(const char* name) { return run_deltree(name); }

int delete_path(const char* prefix, const char* digits, const char* middle) {
  char name[kSuffixedBuffer];
  // The digits are passed before the middle but come after it in the name: "a", "3", "b" gives
  // "ab3". The limits add up to 17, so the buffer of 20 holds any name they allow.
  if (!join(name, sizeof name, {{prefix, 8}, {middle, 6}, {digits, 3}})) {
    deltree_command[0] = '\0';
    return 0;
  }
  return run_deltree(name);
}

void toggle_account_passwords(AccountEntry& account) {
  // The complement undoes itself, so a second call restores the first form; all 10 bytes are
  // turned, which makes the closing 0xFF a NUL.
  for (char& c : account.password) c = static_cast<char>(~static_cast<unsigned char>(c));
}
