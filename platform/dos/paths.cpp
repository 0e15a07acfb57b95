// Drives, host folders as DOS lists them, and the resolution of DOS paths.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/charset.h"
#include "platform/dos/fs_impl.h"
#include "platform/dos/short_names.h"

namespace pc::dos {

namespace {

// Turns DOS paths into host folders and back. A path is split into pieces, and each named piece is
// matched against a fresh listing of its host folder, where an entry carries its host name, its
// DOS name and a short name. A drive keeps a host root, a current folder held as host names, and a
// side table of aliases and attributes that listing also updates. The path calls go through
// resolve and turn its Target into a short path, a host path or a yes or no. A letter needs
// map_drive before paths on it resolve.
char upper_letter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// stat follows links, so a link to a folder counts as one; a failed stat reads as no folder.
bool host_is_dir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The DOS name of a host name; converting is dear and folders are listed
// again and again, so the answers are kept.
std::optional<std::string> dos_name_of(const std::string& host_name) {
  static std::map<std::string, std::optional<std::string>> known;
  auto it = known.find(host_name);
  if (it != known.end()) return it->second;
  // Names that do not convert are kept too, as empty answers. Emptying the map bounds its memory
  // and costs only repeated conversions.
  if (known.size() > 20000) known.clear();
  std::optional<std::string> gb = utf8_to_gb2312(host_name);
  known.emplace(host_name, gb);
  return gb;
}

}  // namespace

// --- Impl ---

bool FileSystem::Impl::valid_letter(char letter) { return letter >= 'A' && letter <= 'Z'; }

// A state set by hand wins over the mapping; without one, the mapping alone decides between
// Present and Absent.
DriveState FileSystem::Impl::state_of(char letter) const {
  const Drive& d = drive(letter);
  if (d.state) return *d.state;
  return d.mapped ? DriveState::Present : DriveState::Absent;
}

// NotReady is tested before the mapping, so an unmapped drive in that state gives kNotReady, not
// kInvalidDrive. A drive set Present but never mapped still fails, as it has no root.
int FileSystem::Impl::check_drive(char letter) const {
  if (!valid_letter(letter)) return kInvalidDrive;
  DriveState s = state_of(letter);
  if (s == DriveState::NotReady) return kNotReady;
  if (s == DriveState::Absent || !drive(letter).mapped) return kInvalidDrive;
  return kOk;
}

// The side table's key: host names joined by '/' with none in front, so {"Games", "Old"} gives
// "Games/Old" and the root is the empty string.
std::string FileSystem::Impl::key_of(const std::vector<std::string>& names) {
  std::string key;
  for (const auto& n : names) {
    if (!key.empty()) key += '/';
    key += n;
  }
  return key;
}

std::string FileSystem::Impl::host_of(char letter, const std::vector<std::string>& names) const {
  std::string path = drive(letter).root;
  for (const auto& n : names) path += "/" + n;
  return path;
}

// Besides filling out, this gives an alias to entries that need one and stores it, so even a plain
// lookup can change the side table. A folder that cannot be opened leaves out empty.
int FileSystem::Impl::list(char letter, const std::vector<std::string>& dir, std::vector<Node>& out) {
  out.clear();
  std::string folder = host_of(letter, dir);
  DIR* h = ::opendir(folder.c_str());
  if (!h) return kPathNotFound;
  std::set<std::string> present;
  while (dirent* e = ::readdir(h)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // Noted before the filters below, so that prune is also told of entries DOS does not get to
    // see.
    present.insert(name);
    if (name.compare(0, 4, ".kpc") == 0) continue;
    std::optional<std::string> gb = dos_name_of(name);
    if (!gb || gb->empty()) continue;  // no DOS name for it
    Node n;
    if (e->d_type == DT_DIR || e->d_type == DT_REG) {
      n.dir = e->d_type == DT_DIR;
    } else {  // a link, or a file system that does not say
      struct stat st;
      // Following the link lists it as the kind of its target; dangling links, sockets and the
      // like are left out.
      if (::stat((folder + "/" + name).c_str(), &st) != 0) continue;
      if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
      n.dir = S_ISDIR(st.st_mode);
    }
    n.host = name;
    n.long_name = *gb;
    out.push_back(std::move(n));
  }
  ::closedir(h);
  // readdir promises no order; sorting makes the handing out of aliases below repeatable.
  std::sort(out.begin(), out.end(), [](const Node& a, const Node& b) { return a.host < b.host; });

  SideTable& table = drive(letter).table;
  std::string dir_key = key_of(dir);
  table.prune(dir_key, present);
  auto key = [&dir_key](const Node& n) { return dir_key.empty() ? n.host : dir_key + "/" + n.host; };

  // Short names: aliases already given keep theirs; a name that is a valid
  // 8.3 name answers to its upper-case form unless that is taken; every other
  // name gets the next free alias, in host name order.
  std::set<std::string> taken;
  // Stored aliases are claimed first, so a newly added file whose real name equals one cannot take
  // it over.
  for (Node& n : out) {
    std::string alias = table.alias(key(n));
    if (alias.empty()) continue;
    if (taken.insert(alias).second) n.short_name = alias;
    else table.set_alias(key(n), "");  // a damaged table gave one alias twice
  }
  for (Node& n : out) {
    if (!n.short_name.empty()) continue;
    std::string upper = dos_upper(n.long_name);
    // With "A.TXT" and "a.txt" in one folder, the first in order takes A.TXT and the other falls
    // through to an alias. A name won here is not stored, as it is worked out again on each
    // listing.
    if (is_valid_short_name(upper) && taken.insert(upper).second) n.short_name = upper;
  }
  for (Node& n : out) {
    if (!n.short_name.empty()) continue;
    for (int i = 1;; ++i) {
      std::string alias = make_alias(n.long_name, i);
      if (taken.insert(alias).second) {
        n.short_name = alias;
        break;
      }
    }
    // Storing the alias is what keeps it the same in later listings, whatever files come or go.
    table.set_alias(key(n), n.short_name);
  }
  return kOk;
}

// A full pass over the short names comes before the long ones, so a short name wins when both
// match. The last pass cuts the piece to 8.3 and is skipped if that changes nothing, since the
// first pass has already tried it.
std::optional<Node> FileSystem::Impl::lookup(const std::vector<Node>& nodes, const std::string& piece) {
  std::string upper = dos_upper(piece);
  for (const Node& n : nodes)
    if (n.short_name == upper) return n;
  for (const Node& n : nodes)
    if (dos_upper(n.long_name) == upper) return n;
  std::optional<std::string> cut = truncate_to_short_name(piece);
  if (cut && *cut != upper)
    for (const Node& n : nodes)
      if (n.short_name == *cut) return n;
  return std::nullopt;
}

// Succeeds in three shapes: an empty piece means the path names a folder itself; a piece with a
// node is an existing entry; a piece without one is a missing name in an existing folder. Callers
// must test t.node, as kOk alone does not mean the entry exists.
int FileSystem::Impl::resolve(char current_drive, const std::string& path, Target& t) {
  t = Target();
  if (path.empty()) return kPathNotFound;
  std::string rest = path;
  char letter = current_drive;
  // The drive prefix does not make a path absolute: "c:DOS" becomes letter C and "DOS", which
  // starts from C's own current folder.
  if (rest.size() >= 2 && rest[1] == ':') {
    letter = upper_letter(rest[0]);
    rest = rest.substr(2);
  }
  if (int err = check_drive(letter)) return err;
  t.drive = letter;

  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  std::vector<std::string> pieces = split_path(rest);
  std::vector<std::string> cur = absolute ? std::vector<std::string>{} : drive(letter).cwd;
  std::vector<Node> nodes;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string& p = pieces[i];
    bool last = i + 1 == pieces.size();
    if (p == ".") continue;
    if (p == "..") {
      // Going above the root is an error, not a stay at the root.
      if (cur.empty()) return kPathNotFound;
      cur.pop_back();
      continue;
    }
    if (list(letter, cur, nodes) != kOk) return kPathNotFound;
    std::optional<Node> n = lookup(nodes, p);
    if (last) {
      t.dir = cur;
      t.piece = p;
      t.node = n;
      return kOk;
    }
    if (!n || !n->dir) return kPathNotFound;
    // The host's spelling goes on, not the typed one, since the host may tell upper from lower
    // case.
    cur.push_back(n->host);
  }
  // The path names a folder itself.
  if (!host_is_dir(host_of(letter, cur))) return kPathNotFound;
  // Reached, for instance, when the path ends in "." or ".."; piece stays empty to mark this case.
  t.dir = cur;
  return kOk;
}

// Lists each level to find its short name. If a level is gone, out keeps the part before it and
// valid_depth tells how many names that was: {"Games", "Old"} without Old gives depth 1. Only a
// bare root ends in a backslash.
bool FileSystem::Impl::short_path(char letter, const std::vector<std::string>& names, std::string& out,
                                  std::size_t* valid_depth) {
  out = std::string(1, letter) + ":";
  std::vector<std::string> cur;
  std::vector<Node> nodes;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Node* found = nullptr;
    if (list(letter, cur, nodes) == kOk)
      for (const Node& n : nodes)
        if (n.host == names[i]) found = &n;
    if (!found) {
      if (valid_depth) *valid_depth = i;
      if (cur.empty()) out += "\\";
      return false;
    }
    out += "\\" + found->short_name;
    cur.push_back(names[i]);
  }
  if (names.empty()) out += "\\";
  if (valid_depth) *valid_depth = names.size();
  return true;
}

// A file without a stored attribute counts as archive, which is why create stores nothing for a
// plain archive file. The folder bit comes from dir, never from the stored byte.
std::uint8_t FileSystem::Impl::attr_of(char letter, const std::vector<std::string>& names, bool dir) const {
  std::optional<std::uint8_t> a = drive(letter).table.attr(key_of(names));
  if (dir) return static_cast<std::uint8_t>((a ? *a : 0) | kFolder);
  return a ? static_cast<std::uint8_t>(*a & ~kFolder) : kArchive;
}

// For a name that resolve did not find: it is cut to 8.3 and then converted for the host. It does
// not look for an existing file.
int FileSystem::Impl::new_host_name(const std::string& piece, std::string& host_name) {
  std::optional<std::string> cut = truncate_to_short_name(piece);
  if (!cut) return kPathNotFound;
  std::optional<std::string> utf8 = gb2312_to_utf8_strict(*cut);
  if (!utf8) return kPathNotFound;
  host_name = *utf8;
  return kOk;
}

// Searches again by the stored form of the name and replaces t.node, so create knows whether to
// reuse an entry. Unlike lookup it does not try the 8.3 cut, so a new long name cannot land on a
// file that merely matches its cut form.
int FileSystem::Impl::new_long_name(Target& t, std::string& host_name) {
  std::optional<std::string> name = long_name_as_stored(t.piece);
  if (!name) return kPathNotFound;
  std::optional<std::string> utf8 = gb2312_to_utf8_strict(*name);
  if (!utf8) return kPathNotFound;
  std::vector<Node> nodes;
  if (int err = list(t.drive, t.dir, nodes)) return err;
  std::string upper = dos_upper(*name);
  t.node.reset();
  for (const Node& n : nodes)
    if (n.short_name == upper || dos_upper(n.long_name) == upper) {
      t.node = n;
      break;
    }
  if (!t.node) {
    // The host's own files (the side table among them) are not DOS's to take.
    struct stat st;
    // lstat also sees a dangling link, which the listing leaves out but whose name is taken.
    if (utf8->compare(0, 4, ".kpc") == 0 || ::lstat((host_of(t.drive, t.dir) + "/" + *utf8).c_str(), &st) == 0)
      return kAccessDenied;
  }
  host_name = *utf8;
  return kOk;
}

// The nodes are thrown away; list is called for the aliases it stores.
void FileSystem::Impl::alias_new_names(char letter, const std::vector<std::string>& dir) {
  std::vector<Node> nodes;
  list(letter, dir, nodes);
}

// --- Drives ---

bool FileSystem::map_drive(char letter, const std::string& host_root) {
  letter = upper_letter(letter);
  if (!Impl::valid_letter(letter) || host_root.empty() || !host_is_dir(host_root)) return false;
  Drive& d = impl_->drive(letter);
  d.mapped = true;
  d.root = host_root;
  while (d.root.size() > 1 && d.root.back() == '/') d.root.pop_back();
  // The old current folder belonged to the previous root. A state set by set_drive_state stays in
  // force over a new mapping.
  d.cwd.clear();
  // The root must have lost its trailing slashes before it is handed to the table.
  d.table.load(d.root);
  return true;
}

void FileSystem::set_drive_state(char letter, DriveState state) {
  letter = upper_letter(letter);
  if (Impl::valid_letter(letter)) impl_->drive(letter).state = state;
}

DriveState FileSystem::drive_state(char letter) const {
  letter = upper_letter(letter);
  return Impl::valid_letter(letter) ? impl_->state_of(letter) : DriveState::Absent;
}

bool FileSystem::drive_mapped(char letter) const {
  letter = upper_letter(letter);
  return Impl::valid_letter(letter) && impl_->drive(letter).mapped;
}

std::string FileSystem::host_root(char letter) const {
  letter = upper_letter(letter);
  return Impl::valid_letter(letter) ? impl_->drive(letter).root : "";
}

int FileSystem::set_current_drive(char letter) {
  letter = upper_letter(letter);
  if (!Impl::valid_letter(letter)) return kInvalidDrive;
  DriveState s = impl_->state_of(letter);
  // A drive without a disk in it is still a drive to change to.
  if (s == DriveState::Absent || (!impl_->drive(letter).mapped && s != DriveState::NotReady))
    return kInvalidDrive;
  current_drive_ = letter;
  return kOk;
}

// --- Paths ---

std::string FileSystem::current_dir(char drive) const {
  // Zero asks for the current drive, and a character that is no drive letter falls back to it.
  char letter = drive ? upper_letter(drive) : current_drive_;
  if (!Impl::valid_letter(letter)) letter = current_drive_;
  Drive& d = impl_->drive(letter);
  // The stored folder is left alone here, so it shows again once the drive passes the check.
  if (impl_->check_drive(letter) != kOk) return std::string(1, letter) + ":\\";
  std::string out;
  std::size_t depth = 0;
  // A current folder removed behind DOS's back leaves the part that exists.
  if (!impl_->short_path(letter, d.cwd, out, &depth)) d.cwd.resize(depth);
  return out;
}

int FileSystem::change_dir(const std::string& path) {
  Target t;
  if (int err = impl_->resolve(current_drive_, path, t)) return err;
  if (!t.names_folder()) return kPathNotFound;
  // Sets the folder of the drive the path names; the current drive does not change.
  impl_->drive(t.drive).cwd = t.names();
  return kOk;
}

// The last piece may be missing and is then shown cut to 8.3, but the folders before it must
// exist.
std::string FileSystem::full_path(const std::string& path, int* err) const {
  Target t;
  int e = impl_->resolve(current_drive_, path, t);
  if (err) *err = e;
  if (e) return "";
  std::string out;
  impl_->short_path(t.drive, t.dir, out);
  if (t.piece.empty()) return out;
  // A root already ends in the backslash, as in "C:\"; other folders do not.
  if (out.back() != '\\') out += '\\';
  if (t.node) return out + t.node->short_name;
  std::optional<std::string> cut = truncate_to_short_name(t.piece);
  return out + (cut ? *cut : dos_upper(t.piece));
}

std::string FileSystem::host_path(const std::string& path, int* err) const {
  Target t;
  int e = impl_->resolve(current_drive_, path, t);
  std::string out;
  if (!e) {
    if (t.piece.empty() || t.node) {
      out = impl_->host_of(t.drive, t.names());
    } else {
      std::string name;
      // The same conversion create uses, so the answer is where a new file of that name would go.
      e = Impl::new_host_name(t.piece, name);
      if (!e) out = impl_->host_of(t.drive, t.dir) + "/" + name;
    }
  }
  if (err) *err = e;
  return out;
}

// An empty piece needs no node, because resolve has already found that folder on the host.
bool FileSystem::exists(const std::string& path) const {
  Target t;
  return impl_->resolve(current_drive_, path, t) == kOk && (t.piece.empty() || t.node);
}

bool FileSystem::is_dir(const std::string& path) const {
  Target t;
  return impl_->resolve(current_drive_, path, t) == kOk && (t.piece.empty() || (t.node && t.node->dir));
}

}  // namespace pc::dos
