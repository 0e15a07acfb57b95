// The generated pinyin tables, the rules they are checked against, and the
// readers and filing rules behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "tools/support/codepage.h"
#include "tools/support/pinyin.h"
#include "tools/support/pinyin_rows.h"
#include "tools/support/source_file.h"
#include "toolkit/font/pinyin_tables.h"

namespace {

// A character without a GB2312 code becomes 0 instead of being dropped, so the result keeps the
// positions of the text and a wrong literal shows up in a comparison.
std::vector<std::uint16_t> gb_all(const char* utf8_text) {
  std::vector<std::uint16_t> out;
  const std::u32string cps = assets::decode_utf8(utf8_text).value();
  for (char32_t cp : cps) out.push_back(assets::to_gb2312(cp).value_or(0));
  return out;
}

// Only the first character counts; at(0) throws on an empty text.
std::uint16_t gb(const char* utf8_char) {
  return gb_all(utf8_char).at(0);
}

// Copies the compiled arrays into the form that check_tables takes. Tests can damage the copy
// while the compiled tables stay as they are.
assets::PinyinTables compiled_tables() {
  assets::PinyinTables t;
  // strnlen stops at the array's size, so a syllable that fills its array without a closing zero
  // is still read correctly.
  for (const PinyinSyllable& s : PinyinSyllableTable)
    t.syllables.push_back({std::string(s.syllable, strnlen(s.syllable, sizeof s.syllable)), s.start, s.count});
  t.chars.assign(std::begin(PinyinCharTable), std::end(PinyinCharTable));
  return t;
}

// The pointer leads into the static table and stays valid; it is null when no row has exactly this
// name.
const PinyinSyllable* row(const char* name) {
  for (const PinyinSyllable& s : PinyinSyllableTable)
    if (std::string(s.syllable) == name) return &s;
  return nullptr;
}

// A run covers the indexes from start up to, but not including, start + count. For zuo that is
// 6707 to 6720, since 6707 + 14 = 6721.
std::vector<std::uint16_t> chars_of(const PinyinSyllable& s) {
  return std::vector<std::uint16_t>(PinyinCharTable + s.start, PinyinCharTable + s.start + s.count);
}

// The full reading data, loaded once.
class PinyinData : public ::testing::Test {
 protected:
  // The steps build on each other: the character set, then the Unihan readings, then the counts
  // added to the same data. A failed ASSERT returns at once, so later steps do not run on
  // incomplete data.
  static void SetUpTestSuite() {
    std::string error;
    set_ = new std::optional<assets::HanziSet>(assets::gb2312_hanzi(error));
    ASSERT_TRUE(*set_) << error;
    data_ = new assets::ReadingData;
    std::optional<std::string> text = assets::read_source(KPC_UNIHAN_READINGS, error);
    ASSERT_TRUE(text) << error;
    ASSERT_TRUE(assets::load_unihan(*text, *data_, error)) << error;
    text = assets::read_source(KPC_PINYIN_COUNTS, error);
    ASSERT_TRUE(text) << error;
    ASSERT_TRUE(assets::load_counts(*text, *data_, error)) << error;
  }
  static void TearDownTestSuite() {
    // data_ is still null if loading the character set failed; deleting a null pointer does
    // nothing.
    delete set_;
    delete data_;
  }
  // Two dereferences, one for the pointer and one for the optional, so this is valid only after a
  // set-up that succeeded.
  static const assets::HanziSet& set() { return **set_; }
  static const assets::ReadingData& data() { return *data_; }
  static std::optional<assets::HanziSet>* set_;
  static assets::ReadingData* data_;
};
std::optional<assets::HanziSet>* PinyinData::set_ = nullptr;
assets::ReadingData* PinyinData::data_ = nullptr;

TEST_F(PinyinData, CompiledTablesMeetEveryRule) {
  // Filed characters and components together make 6721 + 42 = 6763, the number of hanzi in GB2312.
  // Both sizes are asserted first, because checking the tables against an incomplete set would
  // mean little.
  ASSERT_EQ(set().filed.size(), 6721u);
  ASSERT_EQ(set().components.size(), 42u);
  const std::vector<std::string> broken = assets::check_tables(compiled_tables(), set(), data(), assets::known_table_rows());
  for (const std::string& b : broken) ADD_FAILURE() << b;
}

// Each case damages one copy of the good tables and names the rule that must object. Other rules
// may object as well; one message that begins with the expected name is enough.
TEST_F(PinyinData, CheckCatchesEachBrokenRule) {
  struct Case {
    const char* rule;
    std::function<void(assets::PinyinTables&)> spoil;
  };
  // There is no check for a missing name, so callers must ask for a syllable that is in the table.
  auto find = [](assets::PinyinTables& t, const char* name) -> assets::SyllableRun& {
    return *std::find_if(t.syllables.begin(), t.syllables.end(),
                         [&](const assets::SyllableRun& r) { return r.syllable == name; });
  };
  // The damage is kept small. Moving de's start by one breaks the joins between runs, copying
  // chars[0] over chars[1] makes one character appear twice and another vanish, and D7FAh is a
  // position with no character assigned.
  const Case cases[] = {
      {"syllables", [](assets::PinyinTables& t) { std::swap(t.syllables[0].syllable, t.syllables[1].syllable); }},
      {"syllables", [](assets::PinyinTables& t) { t.syllables.back().syllable = "zuov"; }},
      {"runs", [&](assets::PinyinTables& t) { find(t, "de").start += 1; }},
      {"counts", [&](assets::PinyinTables& t) {
         // m's character handed to its neighbour leaves m with none.
         find(t, "m").count = 0;
         // ma starts one earlier and grows by one, so the runs still join without a gap and the
         // empty m is what remains to be found.
         find(t, "ma").start -= 1;
         find(t, "ma").count += 1;
       }},
      {"characters", [&](assets::PinyinTables& t) { t.chars[1] = t.chars[0]; }},
      {"characters", [&](assets::PinyinTables& t) { t.chars[0] = 0xD7FA; }},
      {"readings", [&](assets::PinyinTables& t) {
         // 的 and 你 trade places: neither reads the other's syllable.
         std::swap(t.chars[find(t, "de").start], t.chars[find(t, "ni").start]);
       }},
      {"readings", [&](assets::PinyinTables& t) {
         // 藉 (pinned under ji) and 借 trade places: both read jie.
         const std::uint16_t jie = gb("借");
         // Zero marks the place of the first character during the exchange. Replacing one code
         // directly by the other would leave two equal codes that could no longer be told apart.
         std::replace(t.chars.begin(), t.chars.end(), gb("藉"), std::uint16_t{0});
         std::replace(t.chars.begin(), t.chars.end(), jie, gb("藉"));
         std::replace(t.chars.begin(), t.chars.end(), std::uint16_t{0}, jie);
       }},
      {"order", [&](assets::PinyinTables& t) {
         // Past the ten given first characters of ni, the counts rule.
         const assets::SyllableRun& ni = find(t, "ni");
         // Indexes 10 and 11 are the eleventh and twelfth characters, the first two whose order is
         // not given by the known row.
         std::swap(t.chars[ni.start + 10], t.chars[ni.start + 11]);
       }},
      {"rows", [&](assets::PinyinTables& t) {
         // The first two characters of de both belong there, so the run keeps its members and size
         // and only their given order is wrong.
         const assets::SyllableRun& de = find(t, "de");
         std::swap(t.chars[de.start], t.chars[de.start + 1]);
       }},
      {"rows", [&](assets::PinyinTables& t) {
         // A character of yi handed to its neighbour yin: yi and all after it move.
         find(t, "yi").count -= 1;
         // The last character of yi, at index 5781 + 103 - 1 = 5883, becomes the first of yin. The
         // runs still join, but yi now has 102 characters instead of 103.
         find(t, "yin").start -= 1;
         find(t, "yin").count += 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // A fresh copy for each case keeps one case's damage from setting off the rule of the next.
    assets::PinyinTables t = compiled_tables();
    c.spoil(t);
    const std::vector<std::string> broken = assets::check_tables(t, set(), data(), assets::known_table_rows());
    // This must stop the test on an empty list, because the failure message below reads
    // broken.front().
    ASSERT_FALSE(broken.empty());
    // rfind with position 0 can match only at the beginning, so this asks whether a message starts
    // with the rule's name.
    EXPECT_TRUE(std::any_of(broken.begin(), broken.end(),
                            [&](const std::string& b) { return b.rfind(c.rule, 0) == 0; }))
        << broken.front();
  }
}

TEST(PinyinTables, KnownRows) {
  struct Case {
    const char* syllable;
    int start;          // -1: not given
    int count;
    const char* first;  // the row's first characters, in order
  };
  // An empty string of first characters leaves their order unchecked, and a start of -1 leaves the
  // position unchecked. The row of zuo ends at 6707 + 14 = 6721, the number of filed characters.
  const Case cases[] = {
      {"a", 0, 6, "阿啊吖嗄腌锕"},
      {"de", -1, 4, "的得德锝"},
      {"ni", -1, 21, "你泥尼逆拟腻妮倪匿溺"},
      {"yi", 5781, 103, "一以义意已移医议依易"},
      {"ji", -1, 101, ""},
      {"m", -1, 1, "呒"},
      {"n", -1, 1, "嗯"},
      {"shei", -1, 1, "谁"},
      {"zuo", 6707, 14, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.syllable);
    const PinyinSyllable* s = row(c.syllable);
    ASSERT_NE(s, nullptr);
    if (c.start >= 0) {
      EXPECT_EQ(s->start, c.start);
    }
    EXPECT_EQ(s->count, c.count);
    const std::vector<std::uint16_t> want = gb_all(c.first);
    const std::vector<std::uint16_t> got = chars_of(*s);
    // The comparison below takes want.size() characters from got, so a shorter row has to stop the
    // test here.
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<std::uint16_t>(got.begin(), got.begin() + want.size()), want);
  }
  // 你 is the first candidate of ni, the code the bar returns for "ni Space 0".
  EXPECT_EQ(PinyinCharTable[row("ni")->start], 0xC4E3);
}

TEST(PinyinReadings, PlainSpellings) {
  struct Case {
    const char* spelled;
    const char* plain;  // nullptr: not a spelling
  };
  // Tone marks are dropped and ü becomes u, so lǜ gives "lu" and nüè gives "nue". Syllables
  // without a vowel, such as ḿ, are accepted, while a digit, a foreign letter or an empty text
  // gives no value.
  const Case cases[] = {
      {"zhāng", "zhang"}, {"lǜ", "lu"}, {"nüè", "nue"}, {"ḿ", "m"},   {"ňg", "ng"},
      {"ê̄", "e"},         {"ß", nullptr}, {"de", "de"}, {"x1", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> got = assets::plain_syllable(c.spelled);
    if (c.plain) EXPECT_EQ(got, std::optional<std::string>(c.plain)) << c.spelled;
    else EXPECT_FALSE(got) << c.spelled;
  }
}

TEST(PinyinReadings, UnihanFieldsMergeInPrecedenceOrder) {
  // The file lists fields alphabetically; kMandarin still comes first.
  const std::string text =
      "# comment\n"
      "U+5730\tkDefinition\tearth\n"
      "U+5730\tkHanyuPinyin\t10420.120:dì,de\n"
      "U+5730\tkMandarin\tde dì\n"
      "U+5730\tkXHC1983\t0224.030:de 0235.050:dì\n"
      "U+5452\tkTGHZ2013\t240.010:ḿ\n"
      "U+5452\tkMandarin\twǔ\n";
  assets::ReadingData data;
  std::string error;
  ASSERT_TRUE(assets::load_unihan(text, data, error)) << error;
  // Three fields name both readings, yet each appears once. kMandarin puts de before di, although
  // the kHanyuPinyin line comes earlier and has them the other way round.
  EXPECT_EQ(data[0x5730].listed, (std::vector<std::string>{"de", "di"}));
  // Here too the file order is overruled: m is on the earlier line, but wu comes from kMandarin.
  EXPECT_EQ(data[0x5452].listed, (std::vector<std::string>{"wu", "m"}));

  assets::ReadingData bad;
  // The line has a field name but no value; loading must fail and say which line is at fault.
  EXPECT_FALSE(assets::load_unihan("U+5730\tkMandarin\n", bad, error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(PinyinReadings, CountsAddUpPerReadingAndSkipWords) {
  const std::string text =
      "---\nname: x\n...\n"
      "地\tdi\t100\n"
      "地\tde\t30\n"
      "地\tdi\t5\n"
      "绿\tlv\t7\n"
      "地方\tdi fang\t900\n";
  assets::ReadingData data;
  std::string error;
  ASSERT_TRUE(assets::load_counts(text, data, error)) << error;
  // The two lines for di add up, 100 + 5 = 105. The file's "lv" is counted under "lu", the same
  // plain spelling that the readings use.
  EXPECT_EQ(assets::weight_of(data[0x5730], "di"), 105);
  EXPECT_EQ(assets::weight_of(data[0x5730], "de"), 30);
  EXPECT_EQ(assets::weight_of(data[0x7EFF], "lu"), 7);
  // The 900 belongs to a word of two characters and is given to neither of them; -1 means that
  // this reading has no count.
  EXPECT_EQ(assets::weight_of(data[0x5730], "fang"), -1);

  assets::ReadingData bad;
  EXPECT_FALSE(assets::load_counts("...\n地\tdi\tmany\n", bad, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(PinyinFiling, PreferredReadingIsTheMostCountedOne) {
  assets::Readings r;
  // The listed order stays the same throughout while the weights are replaced, so each change of
  // result comes from the counts alone.
  r.listed = {"de", "di"};
  EXPECT_EQ(assets::preferred_reading(r), "de");  // nothing counted: the first listed
  r.weight = {{"di", 100}, {"de", 30}};
  EXPECT_EQ(assets::preferred_reading(r), "di");
  r.weight = {{"di", 30}, {"de", 30}};
  EXPECT_EQ(assets::preferred_reading(r), "de");  // a tie: the first listed
  r.weight = {{"fang", 1000}};
  EXPECT_EQ(assets::preferred_reading(r), "de");  // a count for an unlisted reading is no reading
}

TEST(PinyinFiling, UnknownPreferredReadingsAndEmptySyllablesAreResolved) {
  // Four made-up characters: X prefers "hng" (no syllable) and also reads
  // "heng"; Y and Z prefer "shui", Z also reads "shei", more than Y does; W
  // reads nothing the bar knows.
  assets::HanziSet set;
  // Pairs of GB2312 code and code point, in the order X, Y, Z, W.
  set.filed = {{0xB0A1, 0x10001}, {0xB0A2, 0x10002}, {0xB0A3, 0x10003}, {0xB0A4, 0x10004}};
  assets::ReadingData data;
  data[0x10001].listed = {"hng", "heng"};
  data[0x10002].listed = {"shui", "shei"};
  data[0x10002].weight = {{"shui", 50}, {"shei", 1}};
  data[0x10003].listed = {"shui", "shei"};
  data[0x10003].weight = {{"shui", 90}, {"shei", 5}};
  data[0x10004].listed = {"hm"};
  std::vector<std::string> notes, problems;
  const assets::PinyinTables t = assets::build_tables(set, data, assets::TableRows{}, notes, problems);
  // Returns an empty list both for a syllable that is absent and for one whose run is empty.
  auto members = [&](const char* name) {
    for (const assets::SyllableRun& r : t.syllables)
      if (r.syllable == name)
        return std::vector<std::uint16_t>(t.chars.begin() + r.start, t.chars.begin() + r.start + r.count);
    return std::vector<std::uint16_t>{};
  };
  EXPECT_EQ(members("heng"), std::vector<std::uint16_t>{0xB0A1});
  // Nobody prefers shei, so it would stay empty. Z is moved there because its count for shei is 5
  // against Y's 1, although Z also has the higher count for shui; Y stays behind in shui.
  EXPECT_EQ(members("shei"), std::vector<std::uint16_t>{0xB0A3});
  EXPECT_EQ(members("shui"), std::vector<std::uint16_t>{0xB0A2});
  // Only W cannot be filed at all. X and Z are filed away from their preferred readings, and two
  // notes are expected.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("B0A4"), std::string::npos) << problems[0];
  EXPECT_EQ(notes.size(), 2u);
}

TEST(PinyinFiling, PinnedFilingsAndGivenFirstCharactersComeFirst) {
  // A prefers "ma" but is pinned under "mo"; B to E read "ma" only, the known
  // row of ma begins with D, B; F is pinned under a reading it does not have.
  assets::HanziSet set;
  // A to F are B0A1h to B0A6h, in that order.
  set.filed = {{0xB0A1, 0x10001}, {0xB0A2, 0x10002}, {0xB0A3, 0x10003},
               {0xB0A4, 0x10004}, {0xB0A5, 0x10005}, {0xB0A6, 0x10006}};
  assets::ReadingData data;
  data[0x10001] = {{"ma", "mo"}, {{"ma", 100}, {"mo", 1}}};
  data[0x10002] = {{"ma"}, {{"ma", 50}}};
  data[0x10003] = {{"ma"}, {{"ma", 80}}};
  data[0x10004] = {{"ma"}, {{"ma", 10}}};
  data[0x10005] = {{"ma"}, {{"ma", 5}}};
  data[0x10006] = {{"ne"}, {}};
  // The first list holds known rows: syllable, start (-1 for not given), count and first
  // characters. The second pins a code point to a reading.
  const assets::TableRows known = {
      {{"ma", -1, 4, assets::utf8(0x10004) + assets::utf8(0x10002)}},
      {{0x10001, "mo"}, {0x10006, "na"}},
  };
  std::vector<std::string> notes, problems;
  const assets::PinyinTables t = assets::build_tables(set, data, known, notes, problems);
  auto members = [&](const char* name) {
    for (const assets::SyllableRun& r : t.syllables)
      if (r.syllable == name)
        return std::vector<std::uint16_t>(t.chars.begin() + r.start, t.chars.begin() + r.start + r.count);
    return std::vector<std::uint16_t>{};
  };
  EXPECT_EQ(members("mo"), std::vector<std::uint16_t>{0xB0A1});
  // D and B lead because the known row names them, despite counts of 10 and 50. The rest follow by
  // falling count, C with 80 and then E with 5. A is missing because its pin to mo outweighs its
  // count of 100 for ma.
  EXPECT_EQ(members("ma"), (std::vector<std::uint16_t>{0xB0A4, 0xB0A2, 0xB0A3, 0xB0A5}));
  // F reads only ne, so its pin to na is refused and reported as a problem, while the pin of A, a
  // reading it does have, gives just a note.
  EXPECT_TRUE(members("na").empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("B0A6"), std::string::npos) << problems[0];
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("B0A1"), std::string::npos) << notes[0];
}

}  // namespace
