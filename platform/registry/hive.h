// A hive held as REGEDIT4 text, so that a person or a test can read what an
// import changed: "REGEDIT4", a blank line, then each key as a "[KEY]" line
// with its value lines and a blank line after them; CR LF line ends. A key
// listed implies its parents; the root itself needs no section.
//
// Keys and value names match without regard to the case of ASCII letters and
// keep the case they were first written in. A new key goes after the last key
// listed under its nearest listed parent (at the end when there is none); a
// new value goes at the end of its key.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/reg_script.h"

namespace pc::reg {

class Hive {
 public:
  explicit Hive(Root root) : root_(root) {}
  Root root() const { return root_; }

  // Reads hive text: REGEDIT4 without deletions, every key under this hive's
  // root. False, with the fault in error, on damaged text; the hive is then
  // empty.
  bool parse(const std::string& text, std::string& error);
  // Applies the script's sections for this root in their order. Returns
  // whether the script had any.
  bool merge(const Script& script);
  void apply(const Section& section);
  // Sets a string value, making the key when it is missing.
  void set_string(const std::string& key, const std::string& name, const std::string& value);

  // The data of a value as a REGEDIT4 right-hand side (see Entry), or null.
  const std::string* find(const std::string& key, const std::string& name) const;
  std::string text() const;

 private:
  struct Key {
    std::string path;
    std::vector<Entry> values;
  };
  std::size_t insert_key(const std::string& path);
  Key* find_key(const std::string& path);
  const Key* find_key(const std::string& path) const;

  Root root_;
  std::vector<Key> keys_;
};

// A value read back from hive text: the text of a string value, or the
// right-hand side as written for any other ("dword:0000001f", "hex:00,01").
// The default value has the empty name. Nothing when the text is damaged or
// the key or value is missing.
std::optional<std::string> hive_value(const std::string& hive_text, const std::string& key,
                                      const std::string& name);

}  // namespace pc::reg
