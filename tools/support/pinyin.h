// Building and checking the pinyin input bar's tables from a reading list
// (Unihan's readings) and a usage count per character and reading.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace assets {

// The syllables the bar knows, in table order (ascending byte order).
const std::vector<std::string>& bar_syllables();
// The largest number of characters one syllable may hold.
inline constexpr int kMaxPerSyllable = 103;

// One Chinese character of GB2312.
struct Hanzi {
  std::uint16_t code;  // lead byte in the high half
  char32_t cp;
};
// The Chinese characters B0A1h..F7FEh that the table files (all but the
// component forms), in code order, mapped to Unicode through iconv; and the
// component forms left out. nullopt and a message when iconv fails.
struct HanziSet {
  std::vector<Hanzi> filed;
  std::vector<Hanzi> components;
};
std::optional<HanziSet> gb2312_hanzi(std::string& error);

// A reading without tone marks, u-umlaut as u and e-circumflex as e
// ("lǜ" -> "lu", "ḿ" -> "m"); nullopt when it is not such a spelling.
std::optional<std::string> plain_syllable(const std::string& spelled);

struct Readings {
  // Distinct plain readings from kMandarin, kHanyuPinlu, kHanyuPinyin,
  // kXHC1983 and kTGHZ2013, in that order of precedence.
  std::vector<std::string> listed;
  // Usage count per plain reading (only those the count list has).
  std::map<std::string, long long> weight;
};
using ReadingData = std::unordered_map<char32_t, Readings>;

// Parse the Unihan readings file and the count list ("char<TAB>pinyin<TAB>count"
// lines after the "..." line; v stands for u-umlaut). False and a message
// with the line number on a damaged line.
bool load_unihan(const std::string& text, ReadingData& data, std::string& error);
bool load_counts(const std::string& text, ReadingData& data, std::string& error);

// The usage count of a reading of a character, -1 when the list has none.
long long weight_of(const Readings& r, const std::string& syllable);
// The preferred reading: of the listed readings the one with the highest
// usage count, the earliest listed on a tie or when none is counted; empty
// when nothing is listed.
std::string preferred_reading(const Readings& r);

// Rows the tables must hold as given, and what makes them come out so.
struct KnownRow {
  std::string syllable;
  int start;          // -1: any start
  int count;
  std::string first;  // UTF-8: the row's first characters, in this order
};
struct PinnedFiling {
  char32_t cp;
  std::string syllable;  // one of the character's listed readings
};
struct TableRows {
  std::vector<KnownRow> rows;
  std::vector<PinnedFiling> filings;
};

struct SyllableRun {
  std::string syllable;
  int start = 0;
  int count = 0;
};
struct PinyinTables {
  std::vector<SyllableRun> syllables;
  std::vector<std::uint16_t> chars;
};

// Files a pinned character under its pinned reading, every other character
// under its preferred reading when the bar knows it, otherwise under its
// best-counted (then earliest) reading that the bar knows. A syllable left
// empty then takes the unpinned character that reads it with the highest
// count (lowest code on a tie) from a syllable that keeps another. Within a
// syllable: a known row's first characters in their given order, then the
// highest count for that reading first, then code order. `notes` receives
// one line per character not filed under its preferred reading; `problems`
// one line per character that cannot be filed.
PinyinTables build_tables(const HanziSet& set, const ReadingData& data, const TableRows& known,
                          std::vector<std::string>& notes, std::vector<std::string>& problems);

// Every rule the tables must meet, the known rows among them; one line per
// broken rule (capped per rule), empty when they all hold.
std::vector<std::string> check_tables(const PinyinTables& tables, const HanziSet& set,
                                      const ReadingData& data, const TableRows& known);

}  // namespace assets
