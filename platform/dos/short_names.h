// Names as DOS sees them: GB2312 bytes, double-byte characters kept whole,
// 8.3 short names, the aliases that long names get, and the truncation that
// real-mode DOS applies to a name it is asked to create.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pc::dos {

// True for a byte that starts a double-byte character.
inline bool is_lead_byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The length of the longest prefix of s of at most max bytes that does not
// split a double-byte character.
std::size_t whole_chars_prefix(const std::string& s, std::size_t max);

// True when a byte may not appear in a short name (blanks, control bytes and
// "*+,./:;<=>?[\]| and the quote; the dot only separates).
bool is_invalid_name_byte(unsigned char c);

// True when name (upper case already) is a valid 8.3 short name: 1-8 name
// bytes, at most one dot and 0-3 extension bytes, no invalid byte.
bool is_valid_short_name(const std::string& name);

// The name DOS makes of a name it is to create: upper case, the name part cut
// to 8 bytes and the extension to 3. nullopt for a name DOS refuses: an empty
// name part, more than one dot, an invalid byte, "." or "..".
std::optional<std::string> truncate_to_short_name(const std::string& name);

// The name Windows stores for a long name it is asked to create: trailing
// blanks and dots dropped. nullopt for a name it refuses: empty (or "." and
// ".."), longer than 255 bytes, a control byte or one of \/:*?"<>|.
std::optional<std::string> long_name_as_stored(const std::string& name);

// The alias of a long name with the number n: "STARTM~1", "VORNAL~2.PIF".
std::string make_alias(const std::string& long_name, int n);

// Splits a DOS path at backslashes and slashes into its pieces (empty pieces
// dropped), keeping double-byte characters whole.
std::vector<std::string> split_path(const std::string& path);

// True when the name holds a wildcard.
bool has_wildcard(const std::string& name);

}  // namespace pc::dos
