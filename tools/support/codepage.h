// Character set look-ups for the asset builders, through the host's iconv.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace assets {

// The Unicode code point of one character given as its bytes in `charset`
// (an iconv name such as "GB2312" or "CP437"); nullopt when the bytes are
// not one whole character of that set or the set is unknown to iconv.
std::optional<char32_t> to_unicode(const char* charset, const std::string& bytes);

// The GB2312 (EUC-CN) code of a code point, lead byte in the high half;
// nullopt when the character is not in GB2312.
std::optional<std::uint16_t> to_gb2312(char32_t cp);

// UTF-8 text of one code point, and the code points of a UTF-8 text
// (nullopt when it is not valid UTF-8).
std::string utf8(char32_t cp);
std::optional<std::u32string> decode_utf8(const std::string& text);

}  // namespace assets
