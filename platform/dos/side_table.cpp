/*
 * Holds attributes and aliases in a sorted map and mirrors it in a text file under the drive root.
 * load sets the root and replaces the map; from then on a change rewrites the whole file through
 * save, and while no root is set changes stay in memory. The tree operations depend on the map's
 * order, in which the keys that share a prefix stand next to each other.
 */
#include "platform/dos/side_table.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/charset.h"

namespace pc::dos {

namespace {

// load compares the first line with this exactly. After a change of the text, existing files would
// read as empty and the next save would replace them.
constexpr const char* kHeader = "kpc-attrs 1";

std::string escape_key(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Undoes escape_key in one pass, so an escaped backslash followed by a plain n does not turn into
// a line end. A lone backslash at the end is kept.
std::string unescape_key(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'n' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void SideTable::clear() {
  root_.clear();
  entries_.clear();
}

void SideTable::load(const std::string& host_root) {
  entries_.clear();
  // Set before the file is opened, so that a drive without a table still gets one at the first
  // change.
  root_ = host_root;
  std::ifstream in(root_ + "/" + kFileName, std::ios::binary);
  if (!in) return;
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return;
  while (std::getline(in, line)) {
    // Only the first two blanks separate, so the key may hold blanks: "attr 02 WINDOWS/Start Menu"
    // gives "attr", "02" and "WINDOWS/Start Menu".
    std::size_t sp1 = line.find(' ');
    if (sp1 == std::string::npos) continue;
    std::size_t sp2 = line.find(' ', sp1 + 1);
    if (sp2 == std::string::npos || sp2 + 1 >= line.size()) continue;
    std::string kind = line.substr(0, sp1);
    std::string value = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string key = unescape_key(line.substr(sp2 + 1));
    if (kind == "attr") {
      char* end = nullptr;
      unsigned long v = std::strtoul(value.c_str(), &end, 16);
      // An empty value needs its own test, because strtoul then stops at the terminator just as it
      // does after a good number.
      if (value.empty() || *end != '\0' || v > 0xFF) continue;
      entries_[key].attr = static_cast<std::uint8_t>(v);
    } else if (kind == "alias") {
      std::optional<std::string> gb = utf8_to_gb2312(value);
      if (!gb || gb->empty()) continue;
      entries_[key].alias = *gb;
    }
  }
}

void SideTable::save() const {
  if (root_.empty()) return;
  std::string path = root_ + "/" + kFileName;
  // An empty table is stored as no file at all.
  if (entries_.empty()) {
    std::remove(path.c_str());
    return;
  }
  std::ostringstream text;
  text << kHeader << "\n";
  for (const auto& [key, e] : entries_) {
    if (e.attr) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", *e.attr);
      text << "attr " << hex << " " << escape_key(key) << "\n";
    }
    if (!e.alias.empty())
      text << "alias " << gb2312_to_utf8(e.alias) << " " << escape_key(key) << "\n";
  }
  // Written beside and renamed over, so that a reader never sees half a table.
  std::string tmp = path + ".new";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out << text.str();
    // Buffered output may fail only when flushed. On a failure the former table stays, and the
    // next save writes all entries anyway.
    if (!out.flush()) {
      out.close();
      std::remove(tmp.c_str());
      return;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) std::remove(tmp.c_str());
}

// An entry with neither attribute nor alias must not stay: size() would count it, and save would
// keep a file holding only the header.
void SideTable::tidy(const std::string& key) {
  auto it = entries_.find(key);
  if (it != entries_.end() && !it->second.attr && it->second.alias.empty()) entries_.erase(it);
}

std::optional<std::uint8_t> SideTable::attr(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? std::nullopt : it->second.attr;
}

void SideTable::set_attr(const std::string& key, std::optional<std::uint8_t> attr) {
  auto it = entries_.find(key);
  // Setting what is already there, or clearing what is not, returns before the file is rewritten.
  if (it == entries_.end() ? !attr : it->second.attr == attr) return;
  entries_[key].attr = attr;
  tidy(key);
  save();
}

std::string SideTable::alias(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? "" : it->second.alias;
}

void SideTable::set_alias(const std::string& key, const std::string& alias) {
  auto it = entries_.find(key);
  if (it == entries_.end() ? alias.empty() : it->second.alias == alias) return;
  entries_[key].alias = alias;
  tidy(key);
  save();
}

void SideTable::erase_tree(const std::string& key) {
  // Erased apart from the entries below it, since a key such as "A.B" sorts between "A" and "A/C".
  // The slash in the prefix keeps "AB" out of the tree of "A".
  bool changed = entries_.erase(key) > 0;
  std::string below = key + "/";
  for (auto it = entries_.lower_bound(below); it != entries_.end() && starts_with(it->first, below);) {
    it = entries_.erase(it);
    changed = true;
  }
  if (changed) save();
}

void SideTable::move_tree(const std::string& from, const std::string& to) {
  std::vector<std::pair<std::string, Entry>> moved;
  auto self = entries_.find(from);
  if (self != entries_.end()) {
    Entry e = self->second;
    e.alias.clear();
    // Without its alias the entry is worth moving only if it has an attribute. Entries below keep
    // their aliases, as their own names do not change.
    if (e.attr) moved.emplace_back(to, e);
    entries_.erase(self);
  }
  std::string below = from + "/";
  for (auto it = entries_.lower_bound(below); it != entries_.end() && starts_with(it->first, below);) {
    moved.emplace_back(to + "/" + it->first.substr(below.size()), it->second);
    it = entries_.erase(it);
  }
  erase_tree(to);  // whatever a vanished file of the new name left
  // Put in last, so that neither the loop above nor erase_tree(to) can meet the moved entries.
  for (auto& [key, e] : moved) entries_[key] = e;
  save();
}

void SideTable::prune(const std::string& dir, const std::set<std::string>& present) {
  std::string prefix = dir.empty() ? "" : dir + "/";
  bool changed = false;
  for (auto it = entries_.lower_bound(prefix); it != entries_.end() && starts_with(it->first, prefix);) {
    std::string rest = it->first.substr(prefix.size());
    // Only the name directly under dir is looked up: for dir "A" the key "A/B/C" stays or goes
    // with "B".
    std::string first = rest.substr(0, rest.find('/'));
    if (!present.count(first)) {
      it = entries_.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  if (changed) save();
}

}  // namespace pc::dos
