// REGEDIT4 scripts: the text that the registry editor imports and that a hive
// file holds. The first line is "REGEDIT4"; then "[KEY]" sections (or
// "[-KEY]", which deletes a key with its subkeys) with value lines under them:
//   "name"="text"   a string; \\ and \" are the only escapes
//   @="text"        the key's default value
//   "name"=dword:0000001f
//   "name"=hex:00,01 (or hex(N):...; a line ending in \ goes on in the next)
//   "name"=-        deletes the value
// Blank lines and ";" comment lines are skipped, CR LF and LF both end a line,
// Ctrl+Z ends the text. Bytes 80h and above (GB2312) pass through untouched.
// Key paths are full, from HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace pc::reg {

enum class Root { LocalMachine, CurrentUser };

// The root name as a key path starts with it.
const char* root_name(Root root);

// One value line. The default value has the empty name.
struct Entry {
  std::string name;
  // The value as a REGEDIT4 right-hand side, normalised: "escaped text",
  // dword:8 lower-case hex digits, hex:00,01 without blanks. Empty: delete.
  std::string data;
  bool remove() const { return data.empty(); }
};

struct Section {
  Root root = Root::LocalMachine;
  std::string key;  // full path, the root spelt in capitals, the rest as written
  bool remove = false;
  std::vector<Entry> entries;
  int line = 0;     // where the section starts in the text
};

struct Script {
  std::vector<Section> sections;
};

// Parses a script. On failure returns false and describes the fault, with its
// line number, in error; out is then unspecified.
bool parse_script(const std::string& text, Script& out, std::string& error);

// The root of a full key path, or nothing when it names no known root (or is
// not a well-formed path: an empty piece, a trailing backslash).
std::optional<Root> key_root(const std::string& key);
// The key path with its root spelt in capitals.
std::string canonical_key(const std::string& key);

// A string as it stands between the quotes of a REGEDIT4 line, and back.
std::string escape_string(const std::string& text);
std::optional<std::string> unescape_string(const std::string& escaped);

// Upper-cases ASCII letters only, so that GB2312 bytes compare unchanged.
std::string fold(const std::string& text);
bool same_name(const std::string& a, const std::string& b);

}  // namespace pc::reg
