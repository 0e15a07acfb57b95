/*
 * Converts text between GB2312 and UTF-8 through iconv. The strict functions hand over the whole
 * text and fail as one, while the lenient one goes character by character so that a bad byte costs
 * no more than itself.
 */
#include "platform/charset.h"

#include <iconv.h>

#include <cerrno>

namespace pc {

namespace {

// One conversion of a whole text; nullopt when a character does not convert.
std::optional<std::string> convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four output bytes for each input byte leave ample room: a GB2312 pair becomes at most three
  // bytes of UTF-8.
  std::string out(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
  // Closed before the result is tested, so a failed conversion releases the descriptor too.
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::optional<std::string> gb2312_to_utf8_strict(const std::string& gb) {
  return convert("UTF-8", "GB2312", gb);
}

std::string gb2312_to_utf8(const std::string& gb) {
  std::string out;
  std::size_t i = 0;
  while (i < gb.size()) {
    unsigned char c = static_cast<unsigned char>(gb[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    std::optional<std::string> one;
    if (i + 1 < gb.size()) one = convert("UTF-8", "GB2312", gb.substr(i, 2));
    if (one) {
      out += *one;
      i += 2;
    } else {
      out += "\xEF\xBF\xBD";
      // Skips one byte, not two, so a valid pair starting at the next byte is still found.
      ++i;
    }
  }
  return out;
}

std::optional<std::string> utf8_to_gb2312(const std::string& utf8) {
  return convert("GB2312", "UTF-8", utf8);
}

}  // namespace pc
