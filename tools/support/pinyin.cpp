/*
 * Sorts the GB2312 Chinese characters into one table grouped by toneless pinyin syllable, with an
 * index of where each syllable's run starts and how long it is, and verifies such tables. The
 * character set comes from gb2312_hanzi. load_unihan and load_counts fill one shared ReadingData,
 * the first with the readings in order of precedence, the second with usage counts; they may run
 * in either order, but both must finish before build_tables ranks readings by count and then by
 * precedence. Known rows and pinned filings override that ranking. check_tables works from the
 * same inputs and the finished tables alone, so it can also judge tables that were changed after
 * building.
 */
#include "tools/support/pinyin.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <sstream>

#include "tools/support/codepage.h"

namespace assets {

namespace {

// Must stay in ascending byte order with spaces between entries: in_bar searches it by halves, and
// the order here becomes the order of the runs. The vowel ü is written u, so lü is filed under
// "lu" and nüe under "nue"; no entry contains v.
constexpr const char* kSyllables =
    "a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu ca cai can "
    "cang cao ce cen ceng cha chai chan chang chao che chen cheng chi chong chou chu chuai chuan "
    "chuang chui chun chuo ci cong cou cu cuan cui cun cuo da dai dan dang dao de deng di dia dian "
    "diao die ding diu dong dou du duan dui dun duo e ei en er fa fan fang fei fen feng fo fou fu ga "
    "gai gan gang gao ge gei gen geng gong gou gu gua guai guan guang gui gun guo ha hai han hang "
    "hao he hei hen heng hong hou hu hua huai huan huang hui hun huo ji jia jian jiang jiao jie jin "
    "jing jiong jiu ju juan jue jun ka kai kan kang kao ke ken keng kong kou ku kua kuai kuan kuang "
    "kui kun kuo la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu long lou lu "
    "luan lue lun luo m ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu "
    "n na nai nan nang nao ne nei nen neng ni nian niang niao nie nin ning niu nong nou nu nuan nue "
    "nuo o ou pa pai pan pang pao pei pen peng pi pian piao pie pin ping po pou pu qi qia qian qiang "
    "qiao qie qin qing qiong qiu qu quan que qun ran rang rao re ren reng ri rong rou ru ruan rui "
    "run ruo sa sai san sang sao se sen seng sha shai shan shang shao she shei shen sheng shi shou "
    "shu shua shuai shuan shuang shui shun shuo si song sou su suan sui sun suo ta tai tan tang tao "
    "te teng ti tian tiao tie ting tong tou tu tuan tui tun tuo wa wai wan wang wei wen weng wo wu "
    "xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun ya yan yang yao ye yi yin ying "
    "yo yong you yu yuan yue yun za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe "
    "zhen zheng zhi zhong zhou zhu zhua zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui "
    "zun zuo";

// The radicals and component forms that GB2312 lists among its characters but
// that no one types as a character.
constexpr const char* kComponentForms =
    "丨丿丶匚刂冂亻勹亠冫冖讠卩阝廴凵艹廾扌囗彡犭夂饣忄丬氵宀辶彐屮纟巛攵灬礻肀钅疒衤虍糸";

// Latin letters with marks as pinyin spellings use them, and their bare letter.
struct Marked {
  // One precomposed code point, lower case only; a marked capital is not found and makes
  // plain_syllable refuse the spelling.
  char32_t cp;
  char base;
};
// Every form of ü maps to 'u', not 'v', to agree with the spellings in kSyllables: U+01DC in "lǜ"
// gives "lu".
constexpr Marked kMarked[] = {
    {0xE0, 'a'},   {0xE1, 'a'},   {0xE2, 'a'},   {0xE3, 'a'},   {0xE4, 'a'},   {0x101, 'a'},
    {0x103, 'a'},  {0x1CE, 'a'},  {0xE8, 'e'},   {0xE9, 'e'},   {0xEA, 'e'},   {0xEB, 'e'},
    {0x113, 'e'},  {0x115, 'e'},  {0x11B, 'e'},  {0x1EBF, 'e'}, {0x1EC1, 'e'}, {0x1EC3, 'e'},
    {0x1EC5, 'e'}, {0xEC, 'i'},   {0xED, 'i'},   {0xEE, 'i'},   {0xEF, 'i'},   {0x12B, 'i'},
    {0x12D, 'i'},  {0x1D0, 'i'},  {0xF2, 'o'},   {0xF3, 'o'},   {0xF4, 'o'},   {0xF5, 'o'},
    {0xF6, 'o'},   {0x14D, 'o'},  {0x14F, 'o'},  {0x1D2, 'o'},  {0xF9, 'u'},   {0xFA, 'u'},
    {0xFB, 'u'},   {0xFC, 'u'},   {0x16B, 'u'},  {0x16D, 'u'},  {0x1D4, 'u'},  {0x1D6, 'u'},
    {0x1D8, 'u'},  {0x1DA, 'u'},  {0x1DC, 'u'},  {0xF1, 'n'},   {0x144, 'n'},  {0x148, 'n'},
    {0x1F9, 'n'},  {0x1E3F, 'm'},
};

// Empty pieces are dropped, so neighbouring separators count as one: "a\t\tb" split at tabs gives
// two pieces, not three. The loaders therefore see an empty column as a wrong number of columns.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last piece has no separator behind it, so the loop has not stored it yet.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Calls `line_fn(line, number)` for every line of `text`, without its end.
template <typename F>
bool for_each_line(const std::string& text, F line_fn) {
  // Numbers start at 1 and include blank lines, so they match an editor's. A final newline yields
  // no extra empty line, because pos then equals the size. The walk stops with false at the first
  // line that line_fn refuses.
  std::size_t pos = 0;
  int number = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // With CRLF line ends the '\r' would otherwise stick to the last column and spoil the
    // comparison with "..." and the digit check on counts.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = end + 1;
    if (!line_fn(line, ++number)) return false;
  }
  return true;
}

// Pads to four digits but does not cut longer values: 0xA1 gives "00A1", 0x20000 gives "20000".
std::string hex4(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

// Code and character for messages, such as "B0A1 啊".
std::string describe(const Hanzi& h) { return hex4(h.code) + " " + utf8(h.cp); }

}  // namespace

// Split once, on the first call; later calls return a reference to the same list, which lives
// until the program ends.
const std::vector<std::string>& bar_syllables() {
  static const std::vector<std::string> list = split(kSyllables, ' ');
  return list;
}

// Tries 72 lead bytes with 94 trail bytes, 6768 positions, in ascending order, so both resulting
// lists are sorted by code. A character goes to exactly one of them, and only `filed` receives a
// syllable later.
std::optional<HanziSet> gb2312_hanzi(std::string& error) {
  std::optional<std::u32string> forms = decode_utf8(kComponentForms);
  if (!forms) {
    error = "component forms: bad UTF-8";
    return std::nullopt;
  }
  // Being a set, it counts a form listed twice once, which the size comparison at the end relies
  // on.
  const std::set<char32_t> component(forms->begin(), forms->end());
  HanziSet set;
  for (int lead = 0xB0; lead <= 0xF7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      std::optional<char32_t> cp =
          to_unicode("GB2312", std::string{static_cast<char>(lead), static_cast<char>(trail)});
      if (!cp) continue;  // the five open positions at the end of zone 55
      Hanzi h{static_cast<std::uint16_t>(lead << 8 | trail), *cp};
      (component.count(*cp) ? set.components : set.filed).push_back(h);
    }
  }
  // to_unicode gives nullopt for an unknown character set just as for an open position, so an
  // unsupported GB2312 shows only here, as a result with nothing in it.
  if (set.filed.empty()) {
    error = "iconv does not convert GB2312";
    return std::nullopt;
  }
  // Fewer matches than forms means that some form did not turn up in the walk; without this test a
  // mistyped form would go unnoticed and the intended one would be filed as an ordinary character.
  if (set.components.size() != component.size()) {
    error = "a component form is not a GB2312 character of zones 16 to 87";
    return std::nullopt;
  }
  return set;
}

// Folds case, tone and ü. "Lǜ" gives "lu", whether its marks are precomposed or follow as
// combining characters. Anything else, such as a digit or an apostrophe, refuses the whole
// spelling, so "hao3" gives nullopt rather than "hao".
std::optional<std::string> plain_syllable(const std::string& spelled) {
  std::optional<std::u32string> cps = decode_utf8(spelled);
  if (!cps) return std::nullopt;
  std::string out;
  for (char32_t cp : *cps) {
    if (cp >= 'a' && cp <= 'z') {
      out += static_cast<char>(cp);
    } else if (cp >= 'A' && cp <= 'Z') {
      out += static_cast<char>(cp - 'A' + 'a');
    } else if (cp >= 0x300 && cp <= 0x36F) {
      // a combining tone or vowel mark
    } else {
      auto it = std::find_if(std::begin(kMarked), std::end(kMarked),
                             [cp](const Marked& m) { return m.cp == cp; });
      if (it == std::end(kMarked)) return std::nullopt;
      out += it->base;
    }
  }
  // Reached by an empty spelling or one made of combining marks alone.
  if (out.empty()) return std::nullopt;
  return out;
}

bool load_unihan(const std::string& text, ReadingData& data, std::string& error) {
  // The position is the precedence, highest first, and also selects the value format below: 1 has
  // frequencies in brackets, 2 and up have locations. Reordering or adding a field means changing
  // those tests, the array size and the loop bound too.
  static const char* const kFields[] = {"kMandarin", "kHanyuPinlu", "kHanyuPinyin", "kXHC1983",
                                        "kTGHZ2013"};
  // Per character, the spellings of each field, merged in precedence order
  // once the file is read (the file lists fields alphabetically).
  std::unordered_map<char32_t, std::array<std::vector<std::string>, 5>> raw;
  bool ok = for_each_line(text, [&](const std::string& line, int number) {
    if (line.empty() || line[0] == '#') return true;
    std::vector<std::string> cols = split(line, '\t');
    // Applied before the field is looked up, so a malformed line of a field that is not used also
    // fails the load. The column count is tested first because the other tests read cols[0].
    if (cols.size() != 3 || cols[0].compare(0, 2, "U+") != 0 || cols[0].size() < 6 ||
        cols[0].size() > 8 || cols[0].find_first_not_of("0123456789ABCDEF", 2) != std::string::npos) {
      error = "Unihan readings line " + std::to_string(number) + ": not a U+XXXX<TAB>field<TAB>value line";
      return false;
    }
    int field = -1;
    for (int f = 0; f < 5; ++f)
      if (cols[1] == kFields[f]) field = f;
    if (field < 0) return true;
    // The test above left 4 to 6 hexadecimal digits, so the conversion can neither fail nor
    // overflow.
    char32_t cp = static_cast<char32_t>(std::stoul(cols[0].substr(2), nullptr, 16));
    std::vector<std::string>& out = raw[cp][field];
    for (const std::string& item : split(cols[2], ' ')) {
      std::string values = item;
      // Without a bracket find gives npos and the whole item is kept. In the next branch
      // "12.3:hǎo,hào" leaves "hǎo,hào"; without a colon rfind gives npos, plus 1 is 0, and again
      // the whole item stays.
      if (field == 1) values = item.substr(0, item.find('('));      // reading(frequency)
      else if (field >= 2) values = item.substr(item.rfind(':') + 1);  // location:readings
      for (const std::string& v : split(values, ',')) out.push_back(v);
    }
    return true;
  });
  if (!ok) return false;
  for (auto& [cp, fields] : raw) {
    // Creates the entry even if none of the spellings can be used; its list is then empty.
    // Readings from an earlier call stay in front.
    Readings& r = data[cp];
    for (const std::vector<std::string>& field : fields) {
      for (const std::string& spelled : field) {
        // Spellings that cannot be reduced are skipped without an error. Tones collapse here:
        // "hǎo" and "hào" give one "hao", kept at the place of the first, and that place later
        // decides ties between equal counts.
        std::optional<std::string> plain = plain_syllable(spelled);
        if (plain && std::find(r.listed.begin(), r.listed.end(), *plain) == r.listed.end())
          r.listed.push_back(*plain);
      }
    }
  }
  return true;
}

// Adds to the weights already in data and leaves the listed readings alone. A character that has
// only counts therefore gains no reading it could be filed under.
bool load_counts(const std::string& text, ReadingData& data, std::string& error) {
  bool in_body = false;
  return for_each_line(text, [&](const std::string& line, int number) {
    if (!in_body) {
      // Everything up to and including the "..." line is header. A text without such a line loads
      // nothing and still succeeds.
      in_body = line == "...";
      return true;
    }
    if (line.empty() || line[0] == '#') return true;
    std::vector<std::string> cols = split(line, '\t');
    if (cols.size() < 2 || cols.size() > 3) {
      error = "count list line " + std::to_string(number) + ": not a text<TAB>pinyin<TAB>count line";
      return false;
    }
    std::optional<std::u32string> chars = decode_utf8(cols[0]);
    if (!chars) {
      error = "count list line " + std::to_string(number) + ": bad UTF-8";
      return false;
    }
    if (chars->size() != 1) return true;  // a word, not a single character
    std::string reading = cols[1];
    // Skips readings with spaces, capitals or marks, which are not one plain syllable.
    if (reading.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) return true;
    // The list writes ü as v, the syllables as u. "lv" becomes "lu", so a character counted under
    // both has the two counts added.
    std::replace(reading.begin(), reading.end(), 'v', 'u');
    // A line without a count still creates a weight of 0, which ranks above a reading that is not
    // in the list at all (-1).
    long long count = 0;
    if (cols.size() == 3) {
      // Digits only, so signs and fractions are refused; 15 digits stay well inside the range of
      // long long, so stoll cannot overflow.
      if (cols[2].empty() || cols[2].find_first_not_of("0123456789") != std::string::npos ||
          cols[2].size() > 15) {
        error = "count list line " + std::to_string(number) + ": bad count '" + cols[2] + "'";
        return false;
      }
      count = std::stoll(cols[2]);
    }
    data[(*chars)[0]].weight[reading] += count;
    return true;
  });
}

// -1 stands for "not counted" and sorts below a real count of 0.
long long weight_of(const Readings& r, const std::string& syllable) {
  auto it = r.weight.find(syllable);
  return it == r.weight.end() ? -1 : it->second;
}

namespace {

// The best of `candidates` (a subsequence of r.listed): highest count, then
// earliest listed.
std::string best_reading(const Readings& r, const std::vector<std::string>& candidates) {
  std::string best;
  // Lower than the -1 of an uncounted reading, so the first candidate is taken even without a
  // count. The result is empty only when there are no candidates.
  long long best_weight = -2;
  for (const std::string& s : candidates) {
    long long w = weight_of(r, s);
    // Strictly greater, so the earlier of two equal candidates stays: with counts 7, 9, 9 the
    // second wins.
    if (w > best_weight) {
      best = s;
      best_weight = w;
    }
  }
  return best;
}

// Looks up without inserting, unlike operator[]; unknown characters share one empty Readings.
const Readings& readings_of(const ReadingData& data, char32_t cp) {
  static const Readings none;
  auto it = data.find(cp);
  return it == data.end() ? none : it->second;
}

// Looks at the listed readings only; a syllable known just from the count list does not qualify.
bool reads(const Readings& r, const std::string& syllable) {
  return std::find(r.listed.begin(), r.listed.end(), syllable) != r.listed.end();
}

// The first entry for the character wins; null when it is not pinned. The pointer leads into
// `known`.
const PinnedFiling* pinned_filing(const TableRows& known, char32_t cp) {
  for (const PinnedFiling& f : known.filings)
    if (f.cp == cp) return &f;
  return nullptr;
}

// The first characters of a known row in their order; empty when none are given.
std::u32string known_head(const TableRows& known, const std::string& syllable) {
  // A head that is not valid UTF-8 counts as not given here; check_tables then reports the row,
  // since an empty beginning differs from its text.
  for (const KnownRow& row : known.rows)
    if (row.syllable == syllable) return decode_utf8(row.first).value_or(std::u32string());
  return {};
}

// False for the empty string, which is how a character without readings drops through to the
// problem report in build_tables.
bool in_bar(const std::string& s) {
  const std::vector<std::string>& list = bar_syllables();
  return std::binary_search(list.begin(), list.end(), s);
}

}  // namespace

// Considers readings outside the syllable list too, so the result may be one that has no run.
std::string preferred_reading(const Readings& r) { return best_reading(r, r.listed); }

// Works in three passes: file each character, fill empty syllables by borrowing, then sort and
// join the runs. Notes record filings that depart from the preferred reading; problems record
// characters that were left out of the tables altogether.
PinyinTables build_tables(const HanziSet& set, const ReadingData& data, const TableRows& known,
                          std::vector<std::string>& notes, std::vector<std::string>& problems) {
  const std::vector<std::string>& list = bar_syllables();
  std::map<std::string, std::vector<Hanzi>> runs;
  for (const Hanzi& h : set.filed) {
    const Readings& r = readings_of(data, h.cp);
    const std::string preferred = preferred_reading(r);
    if (const PinnedFiling* pin = pinned_filing(known, h.cp)) {
      // A pin that cannot be honoured leaves the character unfiled instead of falling back to the
      // preferred reading.
      if (!in_bar(pin->syllable) || !reads(r, pin->syllable)) {
        problems.push_back(describe(h) + ": pinned under '" + pin->syllable +
                           "', which is no syllable among its readings");
        continue;
      }
      if (pin->syllable != preferred)
        notes.push_back(describe(h) + ": pinned under '" + pin->syllable + "' instead of its preferred '" +
                        preferred + "'");
      runs[pin->syllable].push_back(h);
      continue;
    }
    if (in_bar(preferred)) {
      runs[preferred].push_back(h);
      continue;
    }
    // Keeps the order of r.listed, which best_reading needs for ties. With "ng" counted 9 and "en"
    // counted 2, the preferred "ng" is no syllable, so the character goes under "en".
    std::vector<std::string> listed_in_bar;
    for (const std::string& s : r.listed)
      if (in_bar(s)) listed_in_bar.push_back(s);
    if (listed_in_bar.empty()) {
      problems.push_back(describe(h) + ": no reading among the syllables (readings: " +
                         (r.listed.empty() ? std::string("none") : preferred) + ")");
      continue;
    }
    const std::string s = best_reading(r, listed_in_bar);
    notes.push_back(describe(h) + ": preferred reading '" + preferred + "' is no syllable; filed under '" + s + "'");
    runs[s].push_back(h);
  }

  // A syllable that no character prefers borrows one that reads it.
  for (const std::string& s : list) {
    // The look-up also creates the missing run, so afterwards every syllable of the list has one,
    // possibly empty.
    if (!runs[s].empty()) continue;
    const Hanzi* pick = nullptr;
    std::string from;
    long long pick_weight = -2;
    for (auto& [other, members] : runs) {
      // A run of one would itself become empty by lending. This also keeps a borrowed character
      // where it is, as it is alone in its run.
      if (members.size() < 2) continue;
      for (const Hanzi& h : members) {
        const Readings& r = readings_of(data, h.cp);
        // Pinned characters are not lent.
        if (!reads(r, s) || pinned_filing(known, h.cp)) continue;
        long long w = weight_of(r, s);
        // Highest count for the wanted syllable, then lowest code. Weights are at least -1, so the
        // first candidate beats -2 and pick is set before the tie test reads it.
        if (w > pick_weight || (w == pick_weight && h.code < pick->code)) {
          pick = &h;
          pick_weight = w;
          from = other;
        }
      }
    }
    if (!pick) continue;  // left empty: the check reports it
    // A copy, because pick points into the vector that erase is about to shift.
    const Hanzi moved = *pick;
    std::vector<Hanzi>& old = runs[from];
    old.erase(std::find_if(old.begin(), old.end(), [&](const Hanzi& h) { return h.code == moved.code; }));
    runs[s].push_back(moved);
    notes.push_back(describe(moved) + ": filed under '" + s + "' instead of its preferred '" + from +
                    "', since no character prefers '" + s + "'");
  }

  PinyinTables t;
  for (const std::string& s : list) {
    std::vector<Hanzi>& members = runs[s];
    const std::u32string head = known_head(known, s);
    // Position in the known head; all others share head.size() and so sort behind it. With a head
    // of two characters the places are 0, 1 and then 2 for the rest.
    auto place = [&](const Hanzi& h) {
      const std::size_t at = head.find(h.cp);
      return at == std::u32string::npos ? head.size() : at;
    };
    std::sort(members.begin(), members.end(), [&](const Hanzi& a, const Hanzi& b) {
      const std::size_t pa = place(a), pb = place(b);
      if (pa != pb) return pa < pb;
      // Compares counts for this run's syllable, not each character's overall preference. The code
      // settles ties, so the result does not depend on the order in which characters entered the
      // run.
      long long wa = weight_of(readings_of(data, a.cp), s), wb = weight_of(readings_of(data, b.cp), s);
      return wa != wb ? wa > wb : a.code < b.code;
    });
    // The start is read before the characters are appended: runs of 3 and 5 start at 0 and 3, and
    // the next at 8. A syllable left empty gets count 0 and the same start as its successor.
    t.syllables.push_back({s, static_cast<int>(t.chars.size()), static_cast<int>(members.size())});
    for (const Hanzi& h : members) t.chars.push_back(h.code);
  }
  return t;
}

// An empty result means that all rules hold. Otherwise its length is not the number of faults,
// since each rule is cut off after five cases.
std::vector<std::string> check_tables(const PinyinTables& t, const HanziSet& set, const ReadingData& data,
                                      const TableRows& known) {
  std::vector<std::string> broken;
  std::map<std::string, int> per_rule;
  auto report = [&](const std::string& rule, const std::string& what) {
    int n = ++per_rule[rule];
    // The sixth case adds one closing line; later ones are only counted.
    if (n <= 5) broken.push_back(rule + ": " + what);
    else if (n == 6) broken.push_back(rule + ": (further cases left out)");
  };

  const std::vector<std::string>& list = bar_syllables();
  for (std::size_t i = 0; i < t.syllables.size(); ++i) {
    const std::string& s = t.syllables[i].syllable;
    if (s.empty() || s.size() > 6 || s.find_first_not_of("abcdefghijklmnopqrstuwxyz") != std::string::npos)
      report("syllables", "entry " + std::to_string(i) + " '" + s + "' is not 1 to 6 letters a to z without v");
    // Strict comparison, so a repeated syllable is reported too.
    if (i > 0 && !(t.syllables[i - 1].syllable < s))
      report("syllables", "entry " + std::to_string(i) + " '" + s + "' is out of ascending order");
  }
  if (t.syllables.size() != list.size())
    report("syllables", std::to_string(t.syllables.size()) + " entries, not " + std::to_string(list.size()));
  for (std::size_t i = 0; i < t.syllables.size() && i < list.size(); ++i) {
    if (t.syllables[i].syllable != list[i])
      report("syllables", "entry " + std::to_string(i) + " is '" + t.syllables[i].syllable + "', not '" + list[i] + "'");
  }

  int expect_start = 0;
  for (const SyllableRun& run : t.syllables) {
    if (run.start != expect_start)
      report("runs", "'" + run.syllable + "' starts at " + std::to_string(run.start) + ", not " +
                         std::to_string(expect_start));
    if (run.count < 1 || run.count > kMaxPerSyllable)
      report("counts", "'" + run.syllable + "' has " + std::to_string(run.count) + " characters");
    // Continues from the actual start, so one shifted run does not make all its followers fail:
    // with starts 0, 4 and counts 3, 5 the second is reported, and the third is expected at 9. A
    // negative count is taken as 0.
    expect_start = run.start + std::max(run.count, 0);
  }
  if (expect_start != static_cast<int>(t.chars.size()))
    report("runs", "the runs end at " + std::to_string(expect_start) + ", the table at " +
                       std::to_string(t.chars.size()));

  std::map<std::uint16_t, const Hanzi*> wanted;
  // The pointers lead into set.filed, which does not change during the check.
  for (const Hanzi& h : set.filed) wanted[h.code] = &h;
  std::map<std::uint16_t, int> seen;
  for (std::uint16_t code : t.chars) {
    if (!wanted.count(code)) report("characters", hex4(code) + " is not a Chinese character to file");
    // Equal to 2, so a code that occurs three times is still reported once.
    if (++seen[code] == 2) report("characters", hex4(code) + " occurs more than once");
  }
  for (const Hanzi& h : set.filed)
    if (!seen.count(h.code)) report("characters", describe(h) + " is missing");

  // The reading each character is filed under, and the order within a run
  // after the first characters a known row gives.
  std::set<std::string> preferred_somewhere;
  // Syllables that some character in the table prefers; such a syllable had no need to borrow.
  for (std::uint16_t code : t.chars)
    if (wanted.count(code)) preferred_somewhere.insert(preferred_reading(readings_of(data, wanted[code]->cp)));
  for (const SyllableRun& run : t.syllables) {
    // Keeps the indexing of t.chars below within bounds.
    if (run.start < 0 || run.count < 0 || run.start + run.count > static_cast<int>(t.chars.size())) continue;
    // The first character behind the head has no predecessor to be ordered against, hence the 1. A
    // run at 100 with a head of two is compared from 103 against 102; without a head, from 101
    // against 100.
    const int ordered_from = run.start + static_cast<int>(known_head(known, run.syllable).size()) + 1;
    for (int k = run.start; k < run.start + run.count; ++k) {
      auto it = wanted.find(t.chars[k]);
      if (it == wanted.end()) continue;
      const Hanzi& h = *it->second;
      const Readings& r = readings_of(data, h.cp);
      const std::string preferred = preferred_reading(r);
      const PinnedFiling* pin = pinned_filing(known, h.cp);
      if (!reads(r, run.syllable)) {
        report("readings", describe(h) + " is filed under '" + run.syllable + "', which is none of its readings");
      } else if (pin && pin->syllable != run.syllable) {
        report("readings", describe(h) + " is filed under '" + run.syllable + "', not its pinned '" +
                               pin->syllable + "'");
      } else if (!pin && in_bar(preferred) && preferred != run.syllable &&
                 (run.count != 1 || preferred_somewhere.count(run.syllable))) {
        // Not reported for the single member of a run that no character prefers, as that is what
        // borrowing in build_tables produces.
        report("readings", describe(h) + " is filed under '" + run.syllable + "', not its preferred '" +
                               preferred + "'");
      }
      if (k >= ordered_from) {
        auto prev = wanted.find(t.chars[k - 1]);
        if (prev == wanted.end()) continue;
        long long wp = weight_of(readings_of(data, prev->second->cp), run.syllable);
        long long wk = weight_of(r, run.syllable);
        // The same ranking as the sort in build_tables: falling count, then rising code. Both must
        // change together.
        if (wk > wp || (wk == wp && t.chars[k] < t.chars[k - 1]))
          report("order", "in '" + run.syllable + "' " + describe(h) + " follows " + describe(*prev->second));
      }
    }
  }

  // The known rows, as given.
  for (const KnownRow& row : known.rows) {
    auto run = std::find_if(t.syllables.begin(), t.syllables.end(),
                            [&](const SyllableRun& r) { return r.syllable == row.syllable; });
    if (run == t.syllables.end()) {
      report("rows", "'" + row.syllable + "' is missing");
      continue;
    }
    // A negative start in a known row means that the start is not given.
    if (row.start >= 0 && run->start != row.start)
      report("rows", "'" + row.syllable + "' starts at " + std::to_string(run->start) + ", not " +
                         std::to_string(row.start));
    if (run->count != row.count)
      report("rows", "'" + row.syllable + "' has " + std::to_string(run->count) + " characters, not " +
                         std::to_string(row.count));
    std::string first;
    const std::size_t given = known_head(known, row.syllable).size();
    // Stops at the end of the run, so a run shorter than the given head yields a shorter text and
    // fails the comparison below.
    for (int k = run->start; k < run->start + run->count && k - run->start < static_cast<int>(given) &&
                             k < static_cast<int>(t.chars.size());
         ++k) {
      auto it = wanted.find(t.chars[k]);
      // The '?' keeps the place of a code that is not among the characters to file, so the message
      // shows where it stands.
      first += it == wanted.end() ? std::string("?") : utf8(it->second->cp);
    }
    if (first != row.first) report("rows", "'" + row.syllable + "' begins " + first + ", not " + row.first);
  }
  return broken;
}

}  // namespace assets
