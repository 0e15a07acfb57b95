// The two constant tables of the pinyin input bar, generated at build time
// (library kpcassets).
//
// PinyinSyllableTable: the syllables the bar knows, in ascending byte order,
// each with the run of its characters in PinyinCharTable. The runs follow one
// another without gaps from index 0 to the end of PinyinCharTable. The u of
// lu, lue, nu and nue also stands for u-umlaut.
//
// PinyinCharTable: the GB2312 codes (lead byte in the high half) of the
// Chinese characters B0A1h..F7FEh except the component forms, each once,
// grouped by syllable, the most common first within a syllable.
#pragma once
#include <cstdint>

struct PinyinSyllable {
  char syllable[8];    // 1 to 6 lowercase letters, NUL-padded
  std::int16_t start;  // index of the syllable's first character in PinyinCharTable
  std::int16_t count;  // number of its characters, 1 to 103
};

inline constexpr int kPinyinSyllableCount = 402;
inline constexpr int kPinyinCharCount = 6721;

extern const PinyinSyllable PinyinSyllableTable[kPinyinSyllableCount];
extern const std::uint16_t PinyinCharTable[kPinyinCharCount];
