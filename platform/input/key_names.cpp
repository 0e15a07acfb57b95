// Key names of the input script and the BIOS key codes of a US keyboard
// (scan code * 256 + character; 0 as character for the keys that have none).
#include <algorithm>
#include <cctype>

#include "platform/input/script.h"

namespace pc {

namespace {

// Scan codes of the printable characters 20h-7Eh, shifted or not.
constexpr std::uint8_t kCharScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

std::uint16_t code(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<std::uint16_t>(scan << 8 | ch);
}

std::uint8_t letter_scan(char letter) { return kCharScan[letter - 0x20]; }

struct NamedKey {
  const char* name;
  std::uint16_t code;
};

constexpr NamedKey kNamed[] = {
    {"enter", 0x1C0D},         {"esc", 0x011B},        {"tab", 0x0F09},
    {"backspace", 0x0E08},     {"space", 0x3920},      {"up", 0x4800},
    {"down", 0x5000},          {"left", 0x4B00},       {"right", 0x4D00},
    {"home", 0x4700},          {"end", 0x4F00},        {"pgup", 0x4900},
    {"pgdn", 0x5100},          {"ins", 0x5200},        {"del", 0x5300},
    {"shift-tab", 0x0F00},     {"ctrl-break", 0x0000}, {"ctrl-enter", 0x1C0A},
    {"ctrl-left", 0x7300},     {"ctrl-right", 0x7400}, {"ctrl-home", 0x7700},
    {"ctrl-end", 0x7500},      {"ctrl-pgup", 0x8400},  {"ctrl-pgdn", 0x7600},
    {"alt-backspace", 0x0E00}, {"alt--", 0x8200},      {"alt-=", 0x8300},
};

// Function keys F1-F12 with no shift, Shift, Ctrl and Alt.
struct FunctionRow {
  const char* prefix;
  std::uint8_t f1;   // scan code of F1; F2-F10 follow
  std::uint8_t f11;  // scan code of F11; F12 follows
};
constexpr FunctionRow kFunctionRows[] = {
    {"", 0x3B, 0x85}, {"shift-", 0x54, 0x87}, {"ctrl-", 0x5E, 0x89}, {"alt-", 0x68, 0x8B}};

// Alt with a letter or a digit gives the key's scan code and no character.
constexpr std::uint8_t kAltDigitScan[10] = {0x81, 0x78, 0x79, 0x7A, 0x7B,
                                            0x7C, 0x7D, 0x7E, 0x7F, 0x80};

std::optional<std::uint16_t> hex_code(const std::string& s) {
  if (s.size() < 3 || s.size() > 6 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X'))
    return std::nullopt;
  unsigned v = 0;
  for (std::size_t i = 2; i < s.size(); ++i) {
    char c = s[i];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<unsigned>(d);
  }
  return static_cast<std::uint16_t>(v);
}

std::optional<std::uint16_t> function_key(const std::string& n) {
  for (const FunctionRow& row : kFunctionRows) {
    std::string p = row.prefix;
    if (n.size() <= p.size() + 1 || n.compare(0, p.size(), p) != 0 || n[p.size()] != 'f') continue;
    std::string digits = n.substr(p.size() + 1);
    if (digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        digits[0] == '0')
      continue;
    int k = std::stoi(digits);
    if (k >= 1 && k <= 10) return code(static_cast<std::uint8_t>(row.f1 + k - 1), 0);
    if (k == 11 || k == 12) return code(static_cast<std::uint8_t>(row.f11 + k - 11), 0);
  }
  return std::nullopt;
}

}  // namespace

std::uint16_t key_code_of_char(unsigned char c) {
  if (c >= 0x20 && c <= 0x7E) return code(kCharScan[c - 0x20], c);
  switch (c) {
    case 0x08:
      return 0x0E08;  // Backspace
    case 0x09:
      return 0x0F09;  // Tab
    case 0x0A:
      return 0x1C0A;  // Ctrl+Enter
    case 0x0D:
      return 0x1C0D;  // Enter
    case 0x1B:
      return 0x011B;  // Esc
    case 0x1C:
      return 0x2B1C;  // Ctrl+Backslash
    case 0x1D:
      return 0x1B1D;  // Ctrl+]
    case 0x1E:
      return 0x071E;  // Ctrl+6
    case 0x1F:
      return 0x0C1F;  // Ctrl+-
    case 0x7F:
      return 0x0E7F;  // Ctrl+Backspace
    default:
      break;
  }
  if (c >= 0x01 && c <= 0x1A) return code(letter_scan(static_cast<char>('a' + c - 1)), c);
  return c;  // NUL and bytes of 80h and above: no key of their own
}

std::optional<std::uint16_t> key_code(const std::string& name) {
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (c > 0x20 && c <= 0x7E) return key_code_of_char(c);
    return std::nullopt;
  }
  if (std::optional<std::uint16_t> hex = hex_code(name)) return hex;
  std::string n = name;
  std::transform(n.begin(), n.end(), n.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const NamedKey& k : kNamed)
    if (n == k.name) return k.code;
  if (std::optional<std::uint16_t> f = function_key(n)) return f;
  if (n.size() == 6 && n.compare(0, 5, "ctrl-") == 0 && n[5] >= 'a' && n[5] <= 'z')
    return code(letter_scan(n[5]), static_cast<std::uint8_t>(n[5] - 'a' + 1));
  if (n.size() == 5 && n.compare(0, 4, "alt-") == 0) {
    char c = n[4];
    if (c >= 'a' && c <= 'z') return code(letter_scan(c), 0);
    if (c >= '0' && c <= '9') return code(kAltDigitScan[c - '0'], 0);
  }
  return std::nullopt;
}

}  // namespace pc
