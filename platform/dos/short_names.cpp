/*
 * Treats names as double-byte text, where a trail byte can have the value of a lower-case letter
 * or a backslash, so the loops that change, check or cut a name step over a lead byte together
 * with its trail. Checking, truncation and alias making build on the same few helpers, and nothing
 * here keeps state or touches the disk. Wildcard matching works differently: it brings pattern and
 * name to one fixed 11-byte form and compares them place by place.
 */
#include "platform/dos/short_names.h"

#include <cstring>

#include "platform/dos/filesystem.h"

namespace pc::dos {

// Only ASCII a-z change. A trail byte may fall in 61h-7Ah, and raising it would turn the character
// into another one.
std::string dos_upper(const std::string& name) {
  std::string out = name;
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (is_lead_byte(c)) {
      ++i;  // the trail byte belongs to the character
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

// A lead byte at the very end has no trail and counts as one byte. With max 8, seven letters and a
// double-byte character give 7, since 7 + 2 passes the limit.
std::size_t whole_chars_prefix(const std::string& s, std::size_t max) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t step = is_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return i;
}

bool is_invalid_name_byte(unsigned char c) {
  return c <= 0x20 || c == 0x7F || std::strchr("\"*+,./:;<=>?[\\]|", c) != nullptr;
}

namespace {

// Splits at the first dot; false when the name has a second dot.
bool split_name(const std::string& name, std::string& base, std::string& ext) {
  std::size_t dot = name.find('.');
  if (dot == std::string::npos) {
    base = name;
    ext.clear();
    return true;
  }
  // A trailing dot gives an empty extension, so "ABC." splits like "ABC".
  base = name.substr(0, dot);
  ext = name.substr(dot + 1);
  return ext.find('.') == std::string::npos;
}

bool all_valid(const std::string& part) {
  for (std::size_t i = 0; i < part.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(part[i]);
    if (is_lead_byte(c) && i + 1 < part.size()) {
      ++i;
      continue;
    }
    if (is_invalid_name_byte(c)) return false;
  }
  return true;
}

// The 11-byte form of a name or pattern as an FCB holds it: name blank-padded
// to 8, extension to 3, '*' filling the rest of its part with '?'.
std::string fcb_form(const std::string& text) {
  std::string out(11, ' ');
  std::string upper = dos_upper(text);
  std::size_t dot = upper.find('.');
  std::string base = upper.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : upper.substr(dot + 1);
  auto fill = [&out](const std::string& part, std::size_t at, std::size_t len) {
    for (std::size_t i = 0; i < part.size() && i < len; ++i) {
      if (part[i] == '*') {
        for (std::size_t j = i; j < len; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = part[i];
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

}  // namespace

bool is_valid_short_name(const std::string& name) {
  std::string base, ext;
  if (!split_name(name, base, ext)) return false;
  return !base.empty() && base.size() <= 8 && ext.size() <= 3 && all_valid(base) && all_valid(ext);
}

std::optional<std::string> truncate_to_short_name(const std::string& name) {
  std::string base, ext;
  if (!split_name(name, base, ext) || base.empty()) return std::nullopt;
  // The full parts are checked before the cut, so an invalid byte refuses the name even where it
  // would be cut off. "longfilename.text" passes and gives "LONGFILE.TEX".
  if (!all_valid(base) || !all_valid(ext)) return std::nullopt;
  base.resize(whole_chars_prefix(base, 8));
  ext.resize(whole_chars_prefix(ext, 3));
  std::string out = dos_upper(base);
  if (!ext.empty()) out += "." + dos_upper(ext);
  return out;
}

std::optional<std::string> long_name_as_stored(const std::string& name) {
  std::size_t end = name.size();
  while (end > 0 && (name[end - 1] == ' ' || name[end - 1] == '.')) --end;
  std::string out = name.substr(0, end);
  // The length counts after the trim, and "." and ".." are empty by now.
  if (out.empty() || out.size() > 255) return std::nullopt;
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (is_lead_byte(c) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr) return std::nullopt;
  }
  return out;
}

// Does not check whether the alias is already taken; a caller that needs a free one has to vary n.
std::string make_alias(const std::string& long_name, int n) {
  // Blanks go, leading dots go, the extension is what follows the last dot.
  std::string s;
  for (char c : long_name)
    if (c != ' ') s += c;
  std::size_t first = s.find_first_not_of('.');
  s = first == std::string::npos ? "" : s.substr(first);
  // Only the last dot separates: "archive.tar.gz" has the base "archive.tar", clean drops its
  // inner dot, and n = 1 gives "ARCHIV~1.GZ".
  std::size_t last_dot = s.rfind('.');
  std::string base = last_dot == std::string::npos ? s : s.substr(0, last_dot);
  std::string ext = last_dot == std::string::npos ? "" : s.substr(last_dot + 1);

  auto clean = [](const std::string& part) {
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(part[i]);
      if (is_lead_byte(c) && i + 1 < part.size()) {
        out += part.substr(i, 2);
        ++i;
      } else if (c == '.') {
        // dots inside the name part are dropped
      } else if (is_invalid_name_byte(c)) {
        out += '_';
      } else {
        out += static_cast<char>(c);
      }
    }
    return dos_upper(out);
  };
  base = clean(base);
  ext = clean(ext);
  if (base.empty()) base = "_";

  // The tail takes its room from the base: "~1" leaves 6 bytes, "~10" leaves 5. The size is
  // compared first because the unsigned subtraction would wrap for a tail longer than 8.
  std::string tail = "~" + std::to_string(n);
  std::size_t keep = 8 > tail.size() ? 8 - tail.size() : 0;
  if (keep > 6) keep = 6;
  base.resize(whole_chars_prefix(base, keep));
  ext.resize(whole_chars_prefix(ext, 3));
  std::string alias = base + tail;
  if (!ext.empty()) alias += "." + ext;
  return alias;
}

std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> pieces;
  std::string cur;
  for (std::size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // A trail byte can equal the backslash (5Ch); taken as a pair, it does not cut the path.
    if (is_lead_byte(c) && i + 1 < path.size()) {
      cur += path.substr(i, 2);
      ++i;
    } else if (c == '\\' || c == '/') {
      if (!cur.empty()) pieces.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(c);
    }
  }
  if (!cur.empty()) pieces.push_back(cur);
  return pieces;
}

bool has_wildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

// A '?' also matches the blank padding, so "A?.TXT" finds "A.TXT". "*.*" finds every name, but a
// bare "*" fills only the first 8 places and finds just names without an extension.
bool wildcard_match(const std::string& pattern, const std::string& short_name) {
  std::string p = fcb_form(pattern);
  std::string n = fcb_form(short_name);
  for (std::size_t i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

}  // namespace pc::dos
