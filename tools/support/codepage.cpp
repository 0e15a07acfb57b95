/*
 * Converts text between character sets through iconv, and between code points and UTF-8 by its own
 * bit work. One helper opens a converter, runs a whole string through it and closes it again, so
 * calls share no state. The two look-ups built on it accept a result only when its size is that of
 * one character. Failures come back as nullopt.
 */
#include "tools/support/codepage.h"

#include <iconv.h>

namespace assets {

namespace {

std::optional<std::string> convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four bytes per input byte hold a UTF-32 result even when each byte is a character of its own.
  // A result that did not fit would make iconv return -1 and end as nullopt.
  std::string out(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
  // Flush any shift state; a stateless set writes nothing here.
  if (r != static_cast<std::size_t>(-1)) r = iconv(cd, nullptr, nullptr, &dst, &dst_left);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1) || src_left != 0) return std::nullopt;
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::optional<char32_t> to_unicode(const char* charset, const std::string& bytes) {
  std::optional<std::string> out = convert("UTF-32LE", charset, bytes);
  // UTF-32LE output has no byte order mark, so one character is exactly 4 bytes; no character
  // gives 0 and two give 8.
  if (!out || out->size() != 4) return std::nullopt;
  char32_t cp = 0;
  // The highest byte is last: 4A 55 00 00 becomes 0x554A.
  for (int i = 3; i >= 0; --i) cp = (cp << 8) | static_cast<unsigned char>((*out)[i]);
  return cp;
}

std::optional<std::uint16_t> to_gb2312(char32_t cp) {
  std::optional<std::string> out = convert("GB2312", "UTF-8", utf8(cp));
  // ASCII converts to a single byte, so 'A' is refused here.
  if (!out || out->size() != 2) return std::nullopt;
  return static_cast<std::uint16_t>((static_cast<unsigned char>((*out)[0]) << 8) |
                                    static_cast<unsigned char>((*out)[1]));
}

std::string utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

std::optional<std::u32string> decode_utf8(const std::string& text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      return std::nullopt;
    }
    // Keeps the loop below from reading past the end when the text stops inside a sequence.
    if (i + extra >= text.size() && extra > 0) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      unsigned char t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (t & 0x3F);
    }
    out += cp;
    i += extra + 1;
  }
  return out;
}

}  // namespace assets
