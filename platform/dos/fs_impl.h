// The inside of FileSystem, shared by its source files: drives, the entries
// of a host folder as DOS sees them, resolved paths and the handle table.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/filesystem.h"
#include "platform/dos/side_table.h"

namespace pc::dos {

// Attribute bits.
constexpr std::uint8_t kReadOnly = 0x01;
constexpr std::uint8_t kHidden = 0x02;
constexpr std::uint8_t kSystem = 0x04;
constexpr std::uint8_t kFolder = 0x10;
constexpr std::uint8_t kArchive = 0x20;

// Error codes beyond the shared ones.
constexpr int kInvalidFunction = 0x01;  // a seek with an unknown origin
constexpr int kSeekError = 0x19;        // a seek before the start or past 4 GB

// Handles 0-4 are the standard devices; DOS gives a program 20 handles in all.
constexpr int kFirstFileHandle = 5;
constexpr int kHandleCount = 20;

// One entry of a host folder that DOS can see.
struct Node {
  std::string host;        // host name, UTF-8
  std::string long_name;   // the host name in GB2312
  std::string short_name;  // 8.3 name, upper case
  bool dir = false;
};

struct Drive {
  bool mapped = false;
  std::string root;                 // host folder
  std::optional<DriveState> state;  // as set; otherwise Present when mapped
  std::vector<std::string> cwd;     // host names from the root down
  SideTable table;
};

// A DOS path resolved against the drives: the folder it lies in and its last
// piece. An empty piece means the path names the folder dir itself (a root,
// "C:", or a path ending in "." or "..").
struct Target {
  char drive = 0;
  std::vector<std::string> dir;
  std::string piece;
  std::optional<Node> node;  // the entry the piece names, when there is one

  bool names_folder() const { return piece.empty() || (node && node->dir); }
  // Host names of the entry (node) or of the folder the path names.
  std::vector<std::string> names() const {
    std::vector<std::string> n = dir;
    if (node) n.push_back(node->host);
    return n;
  }
};

struct OpenFile {
  enum class Kind { Free, File, Nul, Con } kind = Kind::Free;
  int fd = -1;
  Access access = Access::Read;
  std::uint32_t pos = 0;
};

struct FileSystem::Impl {
  std::array<Drive, 26> drives;
  std::array<OpenFile, kHandleCount> files;

  static bool valid_letter(char letter);
  Drive& drive(char letter) { return drives[static_cast<std::size_t>(letter - 'A')]; }
  const Drive& drive(char letter) const { return drives[static_cast<std::size_t>(letter - 'A')]; }
  DriveState state_of(char letter) const;
  // kOk, or why files of the drive cannot be reached.
  int check_drive(char letter) const;

  static std::string key_of(const std::vector<std::string>& names);
  std::string host_of(char letter, const std::vector<std::string>& names) const;

  // The visible entries of a folder, sorted by host name, with their short
  // names; assigns (and stores) aliases of long names seen for the first time.
  int list(char letter, const std::vector<std::string>& dir, std::vector<Node>& out);
  // The entry a piece names: its short name, its long name, or (real-mode
  // DOS's way) its short name after truncation to 8.3.
  static std::optional<Node> lookup(const std::vector<Node>& nodes, const std::string& piece);
  int resolve(char current_drive, const std::string& path, Target& t);

  // "C:\WINDOWS\STARTM~1" for host names below a drive root; false when a
  // name no longer exists (short then holds the part that does).
  bool short_path(char letter, const std::vector<std::string>& names, std::string& out,
                  std::size_t* valid_depth = nullptr);

  std::uint8_t attr_of(char letter, const std::vector<std::string>& names, bool dir) const;
  // The host name DOS creates for a new piece; kPathNotFound for a name DOS
  // refuses.
  static int new_host_name(const std::string& piece, std::string& host_name);
  // The same for Windows' long-name way: the host name of the piece as
  // Windows stores it, and t.node kept only when it has that very long or
  // short name (kAccessDenied for a name the host holds but DOS cannot see).
  int new_long_name(Target& t, std::string& host_name);
  // After a long name was made in folder dir: its alias given at once.
  void alias_new_names(char letter, const std::vector<std::string>& dir);

  // create and create_long.
  int create(char current_drive, Faults* faults, const std::string& path, std::uint8_t attr,
             bool long_name, int& handle);
  // make_dir and make_dir_long.
  int make_dir(char current_drive, Faults* faults, const std::string& path, bool long_name);

  int alloc_handle() const;
  // The open file of a handle from 5 on; null when the handle is not open.
  OpenFile* file(int handle);
  int open_device(OpenFile::Kind kind, int& handle);
  // NUL, CON, PRN, AUX and the ports answer in every folder.
  static OpenFile::Kind device_kind(const std::string& piece);
};

}  // namespace pc::dos
