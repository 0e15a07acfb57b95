// DOS's view of the drives: letters mapped to host folders, paths with
// drive, backslashes, "." and "..", a current drive and a current folder per
// drive, case-insensitive names (GB2312 bytes included), 8.3 aliases of long
// names made as Windows 9x makes them and kept stable, attributes kept in a side
// table in the drive's own folder (invisible to DOS) and enforced as DOS
// enforces them, handles, find-first and the injected faults.
//
// Names and paths are GB2312 bytes; host names are UTF-8 and converted at the
// boundary. Names that DOS creates are upper case, as FAT stores them.
// Every operation returns 0 or a DOS error code.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pc {
class StateFile;
struct Faults;
}

namespace pc::dos {

enum Error : int {
  kOk = 0,
  kFileNotFound = 0x02,
  kPathNotFound = 0x03,
  kTooManyOpen = 0x04,
  kAccessDenied = 0x05,
  kInvalidHandle = 0x06,
  kInvalidDrive = 0x0F,
  kCurrentDirectory = 0x10,
  kNotSameDevice = 0x11,
  kNoMoreFiles = 0x12,
  kNotReady = 0x15,
  kWriteFault = 0x1D,
  kDiskFull = 0x27,
};

enum class DriveState { Present, Absent, NotReady, Flaky };

struct DirEntry {
  std::string name;       // 8.3 short name, upper case as DOS shows it
  std::string long_name;  // the name as stored (long, any case)
  std::uint8_t attr = 0;
  std::uint32_t size = 0;
  std::uint16_t time = 0, date = 0;  // DOS packed form
};

enum class Access { Read, Write, ReadWrite };

class FileSystem {
 public:
  FileSystem();
  ~FileSystem();
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  void set_faults(Faults* faults) { faults_ = faults; }

  // --- Drives. ---
  // Maps a drive letter (A-Z) to an existing host folder; false if the folder
  // does not exist.
  bool map_drive(char letter, const std::string& host_root);
  void set_drive_state(char letter, DriveState state);  // A: and B:
  DriveState drive_state(char letter) const;
  bool drive_mapped(char letter) const;
  std::string host_root(char letter) const;
  char current_drive() const { return current_drive_; }
  int set_current_drive(char letter);

  // --- Paths. ---
  // "C:\WINDOWS" for the current folder of a drive (0 = current drive), in
  // short names, as DOS reports it.
  std::string current_dir(char drive = 0) const;
  int change_dir(const std::string& path);
  // The canonical full path in short names ("C:\WINDOWS\VUDSYS3"), for a path
  // whose folder exists (the last piece need not exist). Empty on failure, with
  // the error in err.
  std::string full_path(const std::string& path, int* err = nullptr) const;
  // The host path of an existing file or folder, or of a new name in an
  // existing folder (as DOS would create it); empty on failure.
  std::string host_path(const std::string& path, int* err = nullptr) const;
  bool exists(const std::string& path) const;
  bool is_dir(const std::string& path) const;

  // --- Attributes. ---
  int get_attr(const std::string& path, std::uint8_t& attr) const;
  int set_attr(const std::string& path, std::uint8_t attr);

  // --- Names and folders. ---
  int make_dir(const std::string& path);
  // A folder under its long name, named as create_long names a file.
  int make_dir_long(const std::string& path);
  int remove_dir(const std::string& path);
  int remove_file(const std::string& path);  // read-only refuses
  int rename(const std::string& from, const std::string& to);  // read-only refuses
  // Entries of the folder of pattern whose short names match its last piece
  // (8.3 wildcards), filtered by the attribute mask as find-first filters:
  // normal files always, hidden, system and folders only when in the mask.
  // "." and ".." are not listed.
  int find(const std::string& pattern, std::uint8_t mask, std::vector<DirEntry>& out) const;

  // --- Handles. 0-4 are the standard devices; files get 5 and up. ---
  int open(const std::string& path, Access access, int& handle);
  // Creates or truncates; an existing read-only file or a folder refuses, a
  // hidden or system one is truncated. The new attributes are attr | archive.
  int create(const std::string& path, std::uint8_t attr, int& handle);
  // Windows' long-name create (as in a DOS window): the last piece is stored
  // as given, case kept, trailing blanks and dots dropped; a piece that is no
  // 8.3 name gets its alias at once, the next free one of its folder, so
  // aliases follow the order of creation. Only an entry of that very long or
  // short name is truncated (none found by cutting the piece to 8.3). A name
  // Windows refuses (empty, over 255 bytes, a control byte or one of
  // \/:*?"<>|) is 3.
  int create_long(const std::string& path, std::uint8_t attr, int& handle);
  int read(int handle, void* buf, std::uint32_t len, std::uint32_t& got);
  int write(int handle, const void* buf, std::uint32_t len, std::uint32_t& put);
  int seek(int handle, std::int64_t offset, int whence, std::uint32_t& pos);
  int close(int handle);
  void close_all();  // at program end
  bool handle_is_device(int handle) const;

  // The machine state: drives, their states and current folders.
  void save(StateFile& s) const;
  void load(const StateFile& s);
  // Forgets everything (a fresh machine).
  void reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Faults* faults_ = nullptr;
  char current_drive_ = 'C';
};

// DOS's 8.3 wildcard match of a short name against a pattern piece
// ("VUD*.*", "*.*", "?A.BAT"); both in any case.
bool wildcard_match(const std::string& pattern, const std::string& short_name);
// Upper-cases the ASCII letters of a GB2312 name, leaving double-byte
// characters alone.
std::string dos_upper(const std::string& name);

}  // namespace pc::dos
