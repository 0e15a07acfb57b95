// Folders, drives and find-first/find-next of the run time.
//
// A search takes its matches when find-first runs (DOS reads the folder as
// it goes; a snapshot gives the same answers unless the folder changes
// meanwhile). The reserved bytes of the block carry the search's number, as
// DOS keeps its search state there; the 64 newest searches are kept, since a
// program may abandon one at any point.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/dos.h"
#include "platform/dos/seam_error.h"
#include "platform/machine.h"

namespace pc {

namespace {

dos::FileSystem& fs() { return machine().fs; }

int result(int err) { return err == dos::kOk ? 0 : seam::fail(err); }

struct Search {
  std::vector<dos::DirEntry> found;
  std::size_t next = 0;
};

constexpr std::size_t kKeptSearches = 64;
constexpr char kSearchMark = 'K';

// Never destroyed: a global object's destructor may still search.
std::map<std::uint32_t, Search>& searches() {
  static auto* s = new std::map<std::uint32_t, Search>();
  return *s;
}
std::uint32_t g_next_search = 1;

void fill(ffblk* block, const dos::DirEntry& e) {
  block->ff_attrib = e.attr;
  block->ff_ftime = e.time;
  block->ff_fdate = e.date;
  block->ff_fsize = e.size;
  std::memset(block->ff_name, 0, sizeof block->ff_name);
  std::memcpy(block->ff_name, e.name.data(), std::min(e.name.size(), sizeof block->ff_name - 1));
}

std::uint32_t search_id(const ffblk* block) {
  if (block->ff_reserved[4] != kSearchMark) return 0;
  std::uint32_t id = 0;
  for (int i = 0; i < 4; ++i)
    id |= static_cast<std::uint32_t>(static_cast<unsigned char>(block->ff_reserved[i])) << (8 * i);
  return id;
}

}  // namespace

int mkdir(const char* path) {
  if (!path || !*path) return seam::fail(dos::kPathNotFound);
  return result(fs().make_dir(path));
}

int rmdir(const char* path) {
  if (!path || !*path) return seam::fail(dos::kPathNotFound);
  return result(fs().remove_dir(path));
}

int chdir(const char* path) {
  if (!path || !*path) return seam::fail(dos::kPathNotFound);
  return result(fs().change_dir(path));
}

char* getcwd(char* buf, int len) {
  if (len <= 0) return nullptr;
  std::string cwd = fs().current_dir();
  if (cwd.size() + 1 > static_cast<std::size_t>(len)) return nullptr;
  if (!buf) buf = static_cast<char*>(std::malloc(static_cast<std::size_t>(len)));
  if (!buf) return nullptr;
  std::memcpy(buf, cwd.c_str(), cwd.size() + 1);
  return buf;
}

int getdisk() { return fs().current_drive() - 'A'; }

int setdisk(int drive) {
  if (drive >= 0 && drive < 26) fs().set_current_drive(static_cast<char>('A' + drive));
  // The number of drive letters: E: at least, up to the last drive there is.
  int count = 5;
  for (char l = 'A'; l <= 'Z'; ++l)
    if (fs().drive_state(l) != dos::DriveState::Absent) count = std::max(count, l - 'A' + 1);
  return count;
}

int findfirst(const char* pattern, ffblk* block, int attrib) {
  if (!block) return seam::fail(0x01);  // invalid function
  std::memset(block, 0, sizeof *block);
  if (!pattern || !*pattern) return seam::fail(dos::kNoMoreFiles);
  Search s;
  if (int err = fs().find(pattern, static_cast<std::uint8_t>(attrib), s.found)) return seam::fail(err);
  fill(block, s.found[0]);
  s.next = 1;
  if (s.found.size() > 1) {
    auto& all = searches();
    if (all.size() >= kKeptSearches) all.erase(all.begin());
    std::uint32_t id = g_next_search++;
    if (g_next_search == 0) g_next_search = 1;
    for (int i = 0; i < 4; ++i) block->ff_reserved[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    block->ff_reserved[4] = kSearchMark;
    all[id] = std::move(s);
  }
  return 0;
}

int findnext(ffblk* block) {
  if (!block) return seam::fail(dos::kNoMoreFiles);
  auto& all = searches();
  auto it = all.find(search_id(block));
  if (it == all.end()) return seam::fail(dos::kNoMoreFiles);
  Search& s = it->second;
  fill(block, s.found[s.next++]);
  if (s.next >= s.found.size()) {
    all.erase(it);
    block->ff_reserved[4] = 0;
  }
  return 0;
}

}  // namespace pc
