// Attributes, names and folders, with the checks DOS makes.
//
// Where DOS leaves room, this file decides:
// - read-only on a folder has no effect: it still takes new files, and it is
//   renamed and removed like any folder;
// - a folder is renamed in its own folder only (DOS moves files, not
//   folders), and never while it is (or holds) a drive's current folder;
// - renaming onto a name that exists is refused, the same entry included
//   ("ren a.txt A.TXT");
// - set_attr refuses (5) the label bit, bits 40h/80h, and the folder bit
//   on a file; a folder keeps 10h whatever is asked;
// - under the disk-full fault a new folder is refused (5) like a new file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/dos/fs_impl.h"
#include "platform/dos/short_names.h"
#include "platform/faults.h"

namespace pc::dos {

namespace {

bool starts_with(const std::vector<std::string>& names, const std::vector<std::string>& prefix) {
  if (prefix.size() > names.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (names[i] != prefix[i]) return false;
  return true;
}

// DOS packed date and time of a host time, in local time; before 1980 is 1980.
void dos_time(std::int64_t t, std::uint16_t& time, std::uint16_t& date) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  if (!::localtime_r(&tt, &tm) || tm.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;
    return;
  }
  int year = tm.tm_year - 80;
  if (year > 127) year = 127;
  date = static_cast<std::uint16_t>((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

}  // namespace

int FileSystem::get_attr(const std::string& path, std::uint8_t& attr) const {
  Target t;
  if (int err = impl_->resolve(current_drive_, path, t)) return err;
  if (!t.node) return kFileNotFound;
  attr = impl_->attr_of(t.drive, t.names(), t.node->dir);
  return kOk;
}

int FileSystem::set_attr(const std::string& path, std::uint8_t attr) {
  Target t;
  if (int err = impl_->resolve(current_drive_, path, t)) return err;
  if (!t.node) return kFileNotFound;
  if (attr & ~(kReadOnly | kHidden | kSystem | kFolder | kArchive)) return kAccessDenied;
  if (!t.node->dir && (attr & kFolder)) return kAccessDenied;
  if (faults_) faults_->before_drive_change();
  std::string key = Impl::key_of(t.names());
  SideTable& table = impl_->drive(t.drive).table;
  if (t.node->dir) {
    std::uint8_t a = static_cast<std::uint8_t>(attr | kFolder);
    table.set_attr(key, a == kFolder ? std::nullopt : std::optional<std::uint8_t>(a));
  } else {
    table.set_attr(key, attr == kArchive ? std::nullopt : std::optional<std::uint8_t>(attr));
  }
  return kOk;
}

int FileSystem::make_dir(const std::string& path) {
  return impl_->make_dir(current_drive_, faults_, path, false);
}

int FileSystem::make_dir_long(const std::string& path) {
  return impl_->make_dir(current_drive_, faults_, path, true);
}

int FileSystem::Impl::make_dir(char current_drive, Faults* faults, const std::string& path, bool long_name) {
  Target t;
  if (int err = resolve(current_drive, path, t)) return err;
  if (t.piece.empty()) return kAccessDenied;
  std::string name;
  if (long_name) {
    if (int err = new_long_name(t, name)) return err;
  }
  if (t.node) return kAccessDenied;
  if (faults && faults->disk_full) return kAccessDenied;
  if (!long_name) {
    if (int err = new_host_name(t.piece, name)) return err;
  }
  std::vector<std::string> names = t.dir;
  names.push_back(name);
  if (faults) faults->before_drive_change();
  if (::mkdir(host_of(t.drive, names).c_str(), 0777) != 0) return kAccessDenied;
  drive(t.drive).table.erase_tree(key_of(names));
  if (long_name) alias_new_names(t.drive, t.dir);
  return kOk;
}

int FileSystem::remove_dir(const std::string& path) {
  Target t;
  if (int err = impl_->resolve(current_drive_, path, t)) return err;
  if (t.piece.empty()) return t.dir.empty() ? kAccessDenied : kCurrentDirectory;
  if (!t.node || !t.node->dir) return kPathNotFound;
  std::vector<std::string> names = t.names();
  if (impl_->drive(t.drive).cwd == names) return kCurrentDirectory;
  if (faults_) faults_->before_drive_change();
  // Anything in it, even what DOS cannot see, keeps it.
  if (::rmdir(impl_->host_of(t.drive, names).c_str()) != 0) return kAccessDenied;
  impl_->drive(t.drive).table.erase_tree(Impl::key_of(names));
  return kOk;
}

int FileSystem::remove_file(const std::string& path) {
  Target t;
  if (int err = impl_->resolve(current_drive_, path, t)) return err;
  if (t.piece.empty()) return kAccessDenied;
  if (!t.node) return kFileNotFound;
  if (t.node->dir) return kAccessDenied;
  std::vector<std::string> names = t.names();
  if (impl_->attr_of(t.drive, names, false) & kReadOnly) return kAccessDenied;
  if (faults_) faults_->before_drive_change();
  if (::unlink(impl_->host_of(t.drive, names).c_str()) != 0) return kAccessDenied;
  impl_->drive(t.drive).table.erase_tree(Impl::key_of(names));
  return kOk;
}

int FileSystem::rename(const std::string& from, const std::string& to) {
  if (faults_ && faults_->next_rename_fails()) return kAccessDenied;
  Target a, b;
  if (int err = impl_->resolve(current_drive_, from, a)) return err;
  if (a.piece.empty()) return kAccessDenied;
  if (!a.node) return kFileNotFound;
  // Another drive is refused before that drive is even looked at.
  char to_drive = to.size() >= 2 && to[1] == ':' ? static_cast<char>(std::toupper(static_cast<unsigned char>(to[0])))
                                                 : current_drive_;
  if (to_drive != a.drive) return kNotSameDevice;
  if (int err = impl_->resolve(current_drive_, to, b)) return err;
  if (b.piece.empty() || b.node) return kAccessDenied;
  std::vector<std::string> old_names = a.names();
  if (a.node->dir) {
    if (a.dir != b.dir) return kAccessDenied;
    if (starts_with(impl_->drive(a.drive).cwd, old_names)) return kAccessDenied;
  } else if (impl_->attr_of(a.drive, old_names, false) & kReadOnly) {
    return kAccessDenied;
  }
  std::string name;
  if (int err = Impl::new_host_name(b.piece, name)) return err;
  std::vector<std::string> new_names = b.dir;
  new_names.push_back(name);
  std::string old_host = impl_->host_of(a.drive, old_names);
  std::string new_host = impl_->host_of(b.drive, new_names);
  struct stat st;
  if (::lstat(new_host.c_str(), &st) == 0) return kAccessDenied;  // a name DOS cannot see
  if (faults_) faults_->before_drive_change();
  if (::rename(old_host.c_str(), new_host.c_str()) != 0) return kAccessDenied;
  impl_->drive(a.drive).table.move_tree(Impl::key_of(old_names), Impl::key_of(new_names));
  return kOk;
}

int FileSystem::find(const std::string& pattern, std::uint8_t mask, std::vector<DirEntry>& out) const {
  out.clear();
  Target t;
  if (int err = impl_->resolve(current_drive_, pattern, t)) return err;
  if (t.piece.empty()) return kNoMoreFiles;
  std::vector<Node> nodes;
  if (int err = impl_->list(t.drive, t.dir, nodes)) return err;
  bool plain = !has_wildcard(t.piece);
  std::string upper = dos_upper(t.piece);
  for (const Node& n : nodes) {
    bool match = wildcard_match(t.piece, n.short_name) || (plain && dos_upper(n.long_name) == upper);
    if (!match) continue;
    std::vector<std::string> names = t.dir;
    names.push_back(n.host);
    std::uint8_t attr = impl_->attr_of(t.drive, names, n.dir);
    // Hidden, system and folder entries only when asked for.
    if (attr & (kHidden | kSystem | kFolder) & ~mask) continue;
    DirEntry e;
    e.name = n.short_name;
    e.long_name = n.long_name;
    e.attr = attr;
    struct stat st;
    if (::stat(impl_->host_of(t.drive, names).c_str(), &st) == 0) {
      if (!n.dir) e.size = static_cast<std::uint32_t>(std::min<long long>(st.st_size, 0xFFFFFFFFLL));
      dos_time(st.st_mtime, e.time, e.date);
    }
    out.push_back(std::move(e));
  }
  return out.empty() ? kNoMoreFiles : kOk;
}

}  // namespace pc::dos
