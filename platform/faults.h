// Faults a test injects into a machine run: the k-th rename of the run fails,
// the copy (built-in copy or xcopy) of a named file fails, the disk is full
// (creates and writes fail) or fills up after some bytes, the power fails just
// before the k-th change to a drive. The counters run over the whole machine
// run.
#pragma once
#include <cstdint>
#include <set>
#include <string>

namespace pc {

class StateFile;

struct Faults {
  long fail_rename_at = 0;  // 1-based; 0 = none
  long renames = 0;         // renames attempted so far in this run
  std::set<std::string> fail_copy_names;  // upper-case GB2312 file names, no folder
  bool disk_full = false;
  long disk_free = -1;      // bytes the files of the drives may still grow by; -1 = no limit
  long power_cut_at = 0;    // 1-based; 0 = none
  long changes = 0;         // changes to a drive made so far in this run

  // Counts a rename; true when this one is to fail.
  bool next_rename_fails();
  // Called just before a change to a drive (a create, a write, a rename, a
  // delete, an attribute change, a folder made or removed): counts it, and
  // when it is the one the power fails before, logs the cut and ends the
  // machine run there, the drives as the changes before it left them.
  void before_drive_change();
  // How many of the `len` bytes a write at `pos` into a file of `size` bytes
  // puts before the disk is full; the growth they make is taken from
  // disk_free (what a file loses is not given back).
  std::uint32_t bytes_that_fit(std::uint64_t size, std::uint32_t pos, std::uint32_t len);
  // True when copying a file of this name (any folder, any case) is to fail.
  bool copy_fails(const std::string& file_name) const;

  void save(StateFile& s) const;
  void load(const StateFile& s);
};

}  // namespace pc
