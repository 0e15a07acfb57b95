// What FAT keeps in a directory entry and the host does not: the attribute
// byte and the 8.3 alias of a long name. One table a drive, stored as the
// hidden file ".kpc-attrs" in the drive's host root (DOS never lists it) and
// written again whenever it changes.
//
// Keys are host paths relative to the drive root, UTF-8, with '/' between
// the names ("WINDOWS/Start Menu"). File format, one record a line:
//   kpc-attrs 1                 first line
//   attr HH KEY                 attribute byte in hex
//   alias NAME KEY              alias (UTF-8 of its GB2312 bytes)
// KEY runs to the line end, with "\\" for a backslash and "\n" for a line
// end. Lines that do not parse are skipped.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace pc::dos {

class SideTable {
 public:
  static constexpr const char* kFileName = ".kpc-attrs";

  // Reads the table of a drive folder; a missing or damaged file gives what
  // could be read (nothing at worst).
  void load(const std::string& host_root);
  void clear();

  std::optional<std::uint8_t> attr(const std::string& key) const;
  // nullopt: back to the default (no entry).
  void set_attr(const std::string& key, std::optional<std::uint8_t> attr);
  std::string alias(const std::string& key) const;  // GB2312; empty when none
  void set_alias(const std::string& key, const std::string& alias);

  // Drops a name and everything below it.
  void erase_tree(const std::string& key);
  // A rename: the entries of a name and everything below it move to the new
  // name; the renamed name itself loses its alias (DOS gave it a short name).
  void move_tree(const std::string& from, const std::string& to);
  // Drops the entries below folder dir (key, "" for the root) whose first name
  // is not among the host names present there.
  void prune(const std::string& dir, const std::set<std::string>& present);

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::optional<std::uint8_t> attr;
    std::string alias;
  };
  void save() const;
  void tidy(const std::string& key);

  std::string root_;
  std::map<std::string, Entry> entries_;
};

}  // namespace pc::dos
