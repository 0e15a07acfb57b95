// The file system as machine state: which drives exist, where they live on
// the host, their states and current folders, and the current drive. The side
// tables live in the drive folders themselves and are read again on load.
//
// State keys:
//   fs.current L                 current drive letter
//   fs.drive L STATE ROOT        one a drive: letter, Present/Absent/NotReady/
//                                Flaky, host root (empty when not mapped)
//   fs.cwd L PATH                current folder: host names below the root,
//                                '/' between them (empty for the root)
#include <sys/stat.h>

#include "platform/dos/fs_impl.h"
#include "platform/dos/short_names.h"
#include "platform/state_file.h"

namespace pc::dos {

namespace {

const char* state_name(DriveState s) {
  switch (s) {
    case DriveState::Present: return "Present";
    case DriveState::Absent: return "Absent";
    case DriveState::NotReady: return "NotReady";
    case DriveState::Flaky: return "Flaky";
  }
  return "Present";
}

std::optional<DriveState> state_from(const std::string& name) {
  for (DriveState s : {DriveState::Present, DriveState::Absent, DriveState::NotReady, DriveState::Flaky})
    if (name == state_name(s)) return s;
  return std::nullopt;
}

// "L rest": the letter and what follows the blank.
bool split_letter(const std::string& line, char& letter, std::string& rest) {
  if (line.size() < 2 || line[1] != ' ' || line[0] < 'A' || line[0] > 'Z') return false;
  letter = line[0];
  rest = line.substr(2);
  return true;
}

}  // namespace

FileSystem::FileSystem() : impl_(std::make_unique<Impl>()) {}

FileSystem::~FileSystem() { close_all(); }

void FileSystem::save(StateFile& s) const {
  s.put("fs.current", std::string(1, current_drive_));
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const Drive& d = impl_->drive(letter);
    if (!d.mapped && !d.state) continue;
    s.put("fs.drive", std::string(1, letter) + " " + state_name(impl_->state_of(letter)) + " " +
                          (d.mapped ? d.root : ""));
    if (d.mapped) s.put("fs.cwd", std::string(1, letter) + " " + Impl::key_of(d.cwd));
  }
}

void FileSystem::load(const StateFile& s) {
  // Open handles stay: a program that ran another keeps its files.
  for (Drive& d : impl_->drives) d = Drive();
  for (const std::string& line : s.get_all("fs.drive")) {
    char letter;
    std::string rest;
    if (!split_letter(line, letter, rest)) continue;
    std::size_t sp = rest.find(' ');
    std::optional<DriveState> state = state_from(rest.substr(0, sp));
    std::string root = sp == std::string::npos ? "" : rest.substr(sp + 1);
    if (!root.empty()) map_drive(letter, root);
    if (state) impl_->drive(letter).state = *state;
  }
  for (const std::string& line : s.get_all("fs.cwd")) {
    char letter;
    std::string rest;
    if (!split_letter(line, letter, rest) || !impl_->drive(letter).mapped) continue;
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < rest.size()) {
      std::size_t slash = rest.find('/', start);
      if (slash == std::string::npos) slash = rest.size();
      std::string name = rest.substr(start, slash - start);
      if (name == "." || name == "..") break;  // never above the drive root
      if (!name.empty()) names.push_back(name);
      start = slash + 1;
    }
    struct stat st;
    std::string host = impl_->host_of(letter, names);
    if (::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) impl_->drive(letter).cwd = names;
  }
  std::string current = s.get("fs.current", "C");
  current_drive_ = current.size() == 1 && Impl::valid_letter(current[0]) ? current[0] : 'C';
}

void FileSystem::reset() {
  close_all();
  for (Drive& d : impl_->drives) d = Drive();
  current_drive_ = 'C';
}

}  // namespace pc::dos
