// The records of the shared data files and the names of the files that hold
// a system's configuration. Records are kept in memory as plain structures
// and turned into their file bytes field by field, little-endian; a record is
// never written as a structure image.
//
// Unpacking bounds every string field, so that a damaged file never makes a
// read run past its field: byte 9 of a name, the last byte of the background
// path and byte 9 of a plain password (stored as 0xFF) read as NUL. The pending
// set-ups are held in 16 bytes of which the last is always NUL, so the 15 bytes
// of the file read as a string of at most 15 digits.
#pragma once
#include <cstdint>

constexpr int kSystemListHeaderSize = 48;
constexpr int kSystemEntrySize = 14;
constexpr int kAccountEntrySize = 50;
constexpr int kAutoBootSettingSize = 4;

constexpr int kNameFieldSize = 10;        // names and passwords: 9 bytes and a NUL
constexpr int kBackgroundPathSize = 30;   // 29 bytes and a NUL
constexpr int kPendingSetupSize = 15;     // digits, NUL-terminated when shorter
constexpr int kAllowedSystemsCount = 15;  // 16-bit list positions ended by a 0 word
constexpr int kMaxSystems = 9;

// The first 48 bytes of win_str.
struct SystemListHeader {
  std::uint8_t current_system = 0;  // number of the live system; 0 before the first boot
  std::int16_t system_count = 0;    // entries after the header
  char background_path[kBackgroundPathSize] = {};
  char pending_setup[kPendingSetupSize + 1] = {};  // byte 15 is never part of the file
};

// One system of win_str, in list order after the header.
struct SystemEntry {
  char name[kNameFieldSize] = {};
  std::int16_t number = 0;     // system number 1 to 9
  std::int16_t is_public = 0;  // non-zero: startable without a login
};

// One record of the account file; the password is held in the stored form
// (every byte complemented) until toggle_account_passwords turns it round.
struct AccountEntry {
  char name[kNameFieldSize] = {};
  char password[kNameFieldSize] = {};
  std::int16_t allowed_systems[kAllowedSystemsCount] = {};
};

// The content of delay.
struct AutoBootSetting {
  std::int16_t wait_seconds = 0;     // 0 to 9
  std::int16_t system_position = 0;  // list position 1 to system_count
};

void unpack_system_list_header(const std::uint8_t (&bytes)[kSystemListHeaderSize],
                               SystemListHeader& header);
void pack_system_list_header(const SystemListHeader& header,
                             std::uint8_t (&bytes)[kSystemListHeaderSize]);
void unpack_system_entry(const std::uint8_t (&bytes)[kSystemEntrySize], SystemEntry& entry);
void pack_system_entry(const SystemEntry& entry, std::uint8_t (&bytes)[kSystemEntrySize]);
void unpack_account_entry(const std::uint8_t (&bytes)[kAccountEntrySize], AccountEntry& account);
void pack_account_entry(const AccountEntry& account, std::uint8_t (&bytes)[kAccountEntrySize]);
void unpack_auto_boot_setting(const std::uint8_t (&bytes)[kAutoBootSettingSize],
                              AutoBootSetting& setting);
void pack_auto_boot_setting(const AutoBootSetting& setting,
                            std::uint8_t (&bytes)[kAutoBootSettingSize]);

// Where the entry at a list position (from 1) lies in win_str.
constexpr long system_entry_offset(int position) {
  return kSystemListHeaderSize + static_cast<long>(kSystemEntrySize) * (position - 1);
}

// 1 for a system number that may name files and folders (1 to 9).
int is_system_number(int number);
// The one-digit text of a system number 1 to 9 ("3"); 0, with an empty text,
// for any other number, so that a damaged number names no file or folder.
int system_digit_text(int number, char (&text)[2]);
// The digit of the initial system, the template of new systems.
constexpr const char* kTemplateDigit = "0";

// --- Files of the install folder, as the programs spell them. ---
constexpr const char* kInstallFolder = "c:\\kobatre";
constexpr const char* kSystemListPath = "c:\\kobatre\\win_str";
constexpr const char* kAccountPath = "c:\\kobatre\\user";
constexpr const char* kAccountCopyPath = "c:\\kobatre\\user2";
constexpr const char* kAutoBootPath = "c:\\kobatre\\delay";
constexpr const char* kLoginOffFlagPath = "c:\\kobatre\\off";
constexpr const char* kSoundOffFlagPath = "c:\\kobatre\\sound";

// --- Files of the Windows folder. ---
// A live system file and the stem of its stored name; the stored file of
// system d is the stem followed by d, the pre-install backup the stem alone.
struct SystemFileName {
  const char* live;
  const char* stem;
};
constexpr int kSystemFileCount = 5;
constexpr SystemFileName kSystemFiles[kSystemFileCount] = {
    {"user.dat", "vuduser"}, {"system.dat", "vudsys"}, {"win.ini", "vudwin"},
    {"system.ini", "vudini"}, {"protocol.ini", "vudpro"}};
// The stem kept for classes.dat; no program creates such a file.
constexpr const char* kClassesStem = "vudcla";
// The system folder of system d is this prefix followed by d, in the install folder.
constexpr const char* kSystemFolderStem = "WIN98";
