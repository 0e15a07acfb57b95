/*
 * Parses REGEDIT4 text into sections of entries, and supplies the name matching and string
 * escaping that go with the format. parse_script splits the text into lines and walks them once: a
 * key line opens a section, and the value lines after it add entries to that section. Data is
 * normalised on the way, with lower-case hex digits, dwords padded to eight digits and strings
 * escaped afresh, so equal values come out as equal text. The first fault ends the parse with its
 * line number, and the sections read so far stay in the output.
 */
#include "platform/registry/reg_script.h"

#include <cstddef>

namespace pc::reg {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with_folded(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && fold(s.substr(0, prefix.size())) == fold(prefix);
}

// Reads a quoted REGEDIT4 string starting at s[pos] == '"'. On success pos
// stands after the closing quote.
std::optional<std::string> read_quoted(const std::string& s, std::size_t& pos) {
  std::string out;
  std::size_t i = pos + 1;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      pos = i + 1;
      return out;
    }
    if (c == '\\') {
      // Backslash may only escape a backslash or a quote; any other pair, or a backslash at the
      // very end, makes the string malformed. pos is left unchanged on failure.
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return std::nullopt;
      out += s[i + 1];
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  return std::nullopt;
}

std::optional<std::string> parse_dword(const std::string& digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  // Starts with the missing leading zeros: 1F gets six of them and becomes dword:0000001f.
  std::string out(8 - digits.size(), '0');
  for (char c : digits) {
    int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    out += "0123456789abcdef"[d];
  }
  return "dword:" + out;
}

// "hex:" or "hex(N):" then byte pairs separated by commas; blanks allowed
// around them.
std::optional<std::string> parse_hex(const std::string& rhs) {
  // The caller has already matched the three letters in any case; the output gets them in lower
  // case.
  std::size_t pos = 3;
  std::string prefix = "hex";
  if (pos < rhs.size() && rhs[pos] == '(') {
    std::size_t close = rhs.find(')', pos);
    // The type number in brackets must have 1 to 8 hex digits; they are kept as written apart from
    // their case, leading zeros included.
    if (close == std::string::npos || close == pos + 1 || close - pos - 1 > 8) return std::nullopt;
    prefix += '(';
    for (std::size_t i = pos + 1; i < close; ++i) {
      int d = hex_digit(rhs[i]);
      if (d < 0) return std::nullopt;
      prefix += "0123456789abcdef"[d];
    }
    prefix += ')';
    pos = close + 1;
  }
  if (pos >= rhs.size() || rhs[pos] != ':') return std::nullopt;
  std::string out = prefix + ":";
  std::string body = trim(rhs.substr(pos + 1));
  // An empty list is valid and gives zero bytes of data.
  if (body.empty()) return out;
  std::size_t i = 0;
  bool first = true;
  while (true) {
    while (i < body.size() && is_blank(body[i])) ++i;
    // Two characters must remain for a byte. This also rejects a trailing comma: after "01,"
    // nothing is left to read.
    if (i + 2 > body.size()) return std::nullopt;
    int hi = hex_digit(body[i]), lo = hex_digit(body[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    if (!first) out += ',';
    out += "0123456789abcdef"[hi];
    out += "0123456789abcdef"[lo];
    first = false;
    i += 2;
    while (i < body.size() && is_blank(body[i])) ++i;
    if (i == body.size()) return out;
    if (body[i] != ',') return std::nullopt;
    ++i;
  }
}

std::vector<std::string> split_lines(const std::string& all) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A line end closes a line and does not open another, so "a\r\nb\r\n" gives two lines, not
  // three.
  while (start < all.size()) {
    std::size_t nl = all.find('\n', start);
    std::size_t end = nl == std::string::npos ? all.size() : nl;
    std::string line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

const char* root_name(Root root) {
  return root == Root::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// Changes ASCII letters only, without using the locale, so other bytes compare exactly. The length
// stays the same, which lets same_name compare sizes first.
std::string fold(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && fold(a) == fold(b);
}

std::optional<Root> key_root(const std::string& key) {
  std::size_t first_end = key.find('\\');
  std::string first = key.substr(0, first_end);
  std::optional<Root> root;
  if (same_name(first, "HKEY_LOCAL_MACHINE")) root = Root::LocalMachine;
  if (same_name(first, "HKEY_CURRENT_USER")) root = Root::CurrentUser;
  if (!root) return std::nullopt;
  if (first_end == std::string::npos) return root;
  // Every piece after the root must be a name.
  std::size_t start = first_end + 1;
  while (true) {
    std::size_t end = key.find('\\', start);
    // Catches an empty piece, whether from a doubled backslash or from one at the end of the key.
    if (end == start || start == key.size()) return std::nullopt;
    if (end == std::string::npos) return root;
    start = end + 1;
  }
}

// Rewrites only the root in its standard spelling; the rest keeps its case. A key without a valid
// root comes back unchanged.
std::string canonical_key(const std::string& key) {
  std::optional<Root> root = key_root(key);
  if (!root) return key;
  std::size_t first_end = key.find('\\');
  return std::string(root_name(*root)) + (first_end == std::string::npos ? "" : key.substr(first_end));
}

std::string escape_string(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::optional<std::string> unescape_string(const std::string& escaped) {
  // Puts the quotes back so that read_quoted can do the work. A bare quote inside ends the string
  // early and fails the position test; a lone backslash at the end escapes the added quote, so no
  // closing one is found.
  std::string quoted = "\"" + escaped + "\"";
  std::size_t pos = 0;
  std::optional<std::string> s = read_quoted(quoted, pos);
  if (!s || pos != quoted.size()) return std::nullopt;
  return s;
}

bool parse_script(const std::string& text, Script& out, std::string& error) {
  out = Script();
  // Text from the first 1Ah byte on is ignored, as DOS treats that byte as the end of a text file.
  // Without one, find returns npos and the whole text is kept.
  std::vector<std::string> lines = split_lines(text.substr(0, text.find('\x1a')));
  if (lines.empty() || trim(lines[0]) != "REGEDIT4") {
    error = "line 1: the first line is not REGEDIT4";
    return false;
  }
  // Takes a zero-based line index, reports it counted from 1, and returns false so that callers
  // can return its result directly.
  auto fail = [&](std::size_t index, const std::string& what) {
    error = "line " + std::to_string(index + 1) + ": " + what;
    return false;
  };
  Section* current = nullptr;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string line = trim(lines[i]);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // A lone "[" fails here too, so the line has at least two characters when the brackets are
      // cut off below.
      if (line.back() != ']') return fail(i, "a key line does not end with ]");
      std::string key = line.substr(1, line.size() - 2);
      Section section;
      section.line = static_cast<int>(i + 1);
      if (!key.empty() && key[0] == '-') {
        section.remove = true;
        // The minus must go before the root is looked up, or the root name would not match.
        key.erase(0, 1);
      }
      std::optional<Root> root = key_root(key);
      if (!root) return fail(i, "not a key of HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER");
      if (section.remove && key.find('\\') == std::string::npos) return fail(i, "a root key cannot be deleted");
      section.root = *root;
      section.key = canonical_key(key);
      out.sections.push_back(std::move(section));
      // Taken again after each push_back, since adding a section may move the earlier ones.
      current = &out.sections.back();
      continue;
    }
    if (line[0] != '"' && line[0] != '@') return fail(i, "not a REGEDIT4 line");
    if (!current) return fail(i, "a value before the first key");
    if (current->remove) return fail(i, "a value under a deleted key");
    Entry entry;
    // For the default value this stands just after the @; for a quoted name read_quoted moves it
    // past the closing quote.
    std::size_t pos = 1;
    if (line[0] == '"') {
      pos = 0;
      std::optional<std::string> name = read_quoted(line, pos);
      if (!name) return fail(i, "a value name is not a well-formed string");
      entry.name = *name;
    }
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] != '=') return fail(i, "= missing after the value name");
    std::string rhs = trim(line.substr(pos + 1));
    if (rhs == "-") {
      // entry.data stays empty: delete
    } else if (!rhs.empty() && rhs[0] == '"') {
      std::size_t at = 0;
      std::optional<std::string> value = read_quoted(rhs, at);
      // Nothing may follow the closing quote, not even a comment.
      if (!value || at != rhs.size()) return fail(i, "a string value is not well-formed");
      entry.data = "\"" + escape_string(*value) + "\"";
    } else if (starts_with_folded(rhs, "dword:")) {
      std::optional<std::string> value = parse_dword(rhs.substr(6));
      if (!value) return fail(i, "a dword value needs 1 to 8 hex digits");
      entry.data = *value;
    } else if (starts_with_folded(rhs, "hex:") || starts_with_folded(rhs, "hex(")) {
      // Remembers where the value began, because joining lines moves i and faults are reported at
      // the first line.
      std::size_t first = i;
      while (!rhs.empty() && rhs.back() == '\\') {
        if (i + 1 >= lines.size()) return fail(first, "a hex value goes on past the end");
        rhs.pop_back();
        // Advancing i here consumes the continuation line, so the outer loop does not read it as a
        // line of its own. "hex:01,\" followed by "  02" joins to "hex:01,02".
        rhs += trim(lines[++i]);
      }
      std::optional<std::string> value = parse_hex(rhs);
      if (!value) return fail(first, "a hex value is not a list of bytes");
      entry.data = *value;
    } else {
      return fail(i, "a value is neither a string, dword:, hex: nor -");
    }
    current->entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace pc::reg
