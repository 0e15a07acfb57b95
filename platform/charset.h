// GB2312 (as DOS holds names and texts) and UTF-8 (as the host, the script and
// the transcript hold them), converted at the boundary.
#pragma once
#include <optional>
#include <string>

namespace pc {

// Bytes below 80h pass unchanged. A byte pair that is no GB2312 character
// becomes U+FFFD in the lenient form and fails the strict one.
std::string gb2312_to_utf8(const std::string& gb);
std::optional<std::string> gb2312_to_utf8_strict(const std::string& gb);
// Characters outside GB2312 fail the conversion.
std::optional<std::string> utf8_to_gb2312(const std::string& utf8);

}  // namespace pc
