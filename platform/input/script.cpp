// The input script: its grammar, its delivery at poll points, and its
// hand-over between processes.
//
// Grammar
// -------
// UTF-8 text, one item a line. Blank lines are ignored, and so is a line whose
// first character other than a blank is '#' (a comment; there are no comments
// at the end of an item line). A CR before the line end is dropped. Words are
// separated by blanks (spaces and tabs). Item words and key names are matched
// without regard to case; a single-character key is taken as written.
//
//   key KEY [KEY...]         one key item for each KEY, typed in turn. KEY is a
//                            key name (below), a single printable ASCII
//                            character other than the blank, typed as on a US
//                            keyboard ("A" gives 0x1E41, "?" 0x353F), or a code
//                            0xHHHH (1 to 4 hex digits: scan code * 256 +
//                            character).
//   text "CHARS"             the characters between the quotes, which must end
//                            the line; inside them \" is a quote, \\ a
//                            backslash, \n Enter (0x1C0D), \t Tab (0x0F09); any
//                            other backslash is itself.
//   text CHARS               the rest of the line after the blanks that follow
//                            "text", without trailing blanks, taken as written.
//                            ASCII characters get their US key codes; any other
//                            character is converted to GB2312 and each of its
//                            two bytes becomes a key with scan code 0. A
//                            character outside GB2312 is an error.
//   tap rshift               right Shift pressed and released with no other key
//   hold rshift              right Shift down during the items that follow,
//   release rshift           up again. Holds nest; a release without a hold is
//                            an error.
//   move X Y                 mouse to pixel X, Y
//   mickey DX DY             mouse moved by DX, DY raw motion counts
//   press [BUTTON]           mouse button down; BUTTON: left (the default),
//   release [BUTTON]         right or middle; and up again
//   click [BUTTON] [X Y]     press and release, first moving to X, Y if given
//   drag X1 Y1 X2 Y2 [BUTTON]  press at X1, Y1, move to X2, Y2, release
//   wait MS                  nothing for MS milliseconds of the machine's clock
//   shot NAME.png            a screenshot: NAME.png in the shots folder (a plain
//                            file name ending in .png)
// Numbers are decimal; X, Y, DX, DY may be negative, MS may not.
//
// Key names: enter esc tab backspace space up down left right home end pgup
// pgdn ins del; f1-f12, shift-f1..shift-f12, ctrl-f1..ctrl-f12, alt-f1..alt-f12;
// shift-tab; alt-a..alt-z, alt-0..alt-9, alt-- and alt-=, alt-backspace;
// ctrl-a..ctrl-z, ctrl-enter, ctrl-left ctrl-right ctrl-home ctrl-end ctrl-pgup
// ctrl-pgdn; ctrl-break (code 0).
//
// A malformed line makes the whole script fail with "line N: <what is wrong>"
// and nothing of it is queued.
//
// Delivery
// --------
// At each poll point the script goes on as far as the program lets it. An item
// starts only when the program has taken what came before: the keyboard ring
// is empty and a tap has been seen. A poll delivers at most one thing the
// program can see (a key, a fill of the ring with text, a change of right
// Shift, one step of a mouse item); waits and shots run on to the next item.
// - key: pushed into the ring.
// - text: as many keys as the ring takes; more as the program reads them.
// - tap: bit 0 of the shift flags is set until a read of the shift flags has
//   seen it, and cleared at the next poll after that read.
// - hold: bit 0 set; release: once the program has read the shift flags since
//   the last key (or the hold) was delivered, bit 0 is cleared.
// - wait: lasts until the clock has moved MS on from the poll where it started;
//   polls and delays move it, and the time is not idle time.
// - shot: taken by the shot sink, or only logged without one, at the
//   kShotQuietPolls-th poll after the item before it was finished: by then
//   the program has done what that item made it do and polls for input
//   again. Delays do not count, so a program that pauses while it answers a
//   key (a check box drawn pressed, then checked) is shot once it is done.
// - mouse items: handed to the mouse sink, which is called at each poll with a
//   phase counter until it reports the item done; without a sink they pass by.
//   A read of the mouse may end the item at once (settle()), when the mouse
//   says the change it made last has been seen.
#include "platform/input/script.h"

#include <charconv>
#include <sstream>

#include "platform/charset.h"
#include "platform/machine.h"
#include "platform/state_file.h"

namespace pc {

namespace {

using Kind = ScriptItem::Kind;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A parse failure: the message without the line number.
struct Failure {
  std::string what;
};

bool parse_int(const std::string& s, long& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end;
}

int coordinate(const std::string& s) {
  long v = 0;
  if (!parse_int(s, v) || v < -1000000 || v > 1000000) throw Failure{"bad number '" + s + "'"};
  return static_cast<int>(v);
}

std::optional<int> button_of(const std::string& w) {
  std::string n = lower(w);
  if (n == "left") return 0;
  if (n == "right") return 1;
  if (n == "middle") return 2;
  return std::nullopt;
}

int button_word(const std::string& w) {
  std::optional<int> b = button_of(w);
  if (!b) throw Failure{"unknown mouse button '" + w + "'"};
  return *b;
}

void expect_count(const std::vector<std::string>& words, std::size_t min, std::size_t max) {
  if (words.size() < min) throw Failure{"'" + words[0] + "' needs more words"};
  if (words.size() > max) throw Failure{"too many words for '" + words[0] + "'"};
}

void expect_rshift(const std::vector<std::string>& words) {
  if (words.size() != 2 || lower(words[1]) != "rshift")
    throw Failure{"'" + words[0] + "' takes 'rshift'"};
}

// The keys that type a text: US codes for ASCII, GB2312 bytes for the rest.
std::vector<std::uint16_t> text_keys(const std::string& utf8) {
  std::vector<std::uint16_t> keys;
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      keys.push_back(key_code_of_char(c));
      ++i;
      continue;
    }
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || i + len > utf8.size()) throw Failure{"text is not UTF-8"};
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80)
        throw Failure{"text is not UTF-8"};
    std::string ch = utf8.substr(i, len);
    std::optional<std::string> gb = utf8_to_gb2312(ch);
    if (!gb || gb->empty()) throw Failure{"'" + ch + "' is not a GB2312 character"};
    for (char b : *gb) keys.push_back(static_cast<unsigned char>(b));
    i += len;
  }
  return keys;
}

// The characters of a text item: rest is the line after the word "text".
std::string text_chars(std::string rest) {
  std::size_t b = 0;
  while (b < rest.size() && is_blank(rest[b])) ++b;
  std::size_t e = rest.size();
  while (e > b && is_blank(rest[e - 1])) --e;
  rest = rest.substr(b, e - b);
  if (rest.empty() || rest[0] != '"') return rest;
  std::string out;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '"') {
      if (i + 1 != rest.size()) throw Failure{"text goes on after its closing quote"};
      return out;
    }
    if (c == '\\' && i + 1 < rest.size()) {
      char n = rest[i + 1];
      if (n == '"' || n == '\\') {
        out += n;
        ++i;
        continue;
      }
      if (n == 'n' || n == 't') {
        out += n == 'n' ? '\r' : '\t';
        ++i;
        continue;
      }
    }
    out += c;
  }
  throw Failure{"text without its closing quote"};
}

// The items of one line (none for a blank or comment line).
std::vector<ScriptItem> parse_line(const std::string& line, int line_no) {
  std::vector<std::string> words = split_words(line);
  std::vector<ScriptItem> out;
  if (words.empty() || words[0][0] == '#') return out;
  std::string cmd = lower(words[0]);
  ScriptItem item;
  item.line = line_no;
  if (cmd == "key") {
    expect_count(words, 2, words.size());
    item.kind = Kind::Key;
    for (std::size_t i = 1; i < words.size(); ++i) {
      std::optional<std::uint16_t> k = key_code(words[i]);
      if (!k) throw Failure{"unknown key name '" + words[i] + "'"};
      item.keys = {*k};
      out.push_back(item);
    }
    return out;
  }
  if (cmd == "text") {
    std::size_t at = line.find_first_not_of(" \t");
    std::string chars = text_chars(line.substr(at + 4));
    if (chars.empty()) throw Failure{"text with nothing to type"};
    item.kind = Kind::Text;
    item.keys = text_keys(chars);
  } else if (cmd == "tap") {
    expect_rshift(words);
    item.kind = Kind::Tap;
  } else if (cmd == "hold") {
    expect_rshift(words);
    item.kind = Kind::Hold;
  } else if (cmd == "release" && words.size() == 2 && lower(words[1]) == "rshift") {
    item.kind = Kind::Release;
  } else if (cmd == "release" || cmd == "press") {
    expect_count(words, 1, 2);
    item.kind = cmd == "press" ? Kind::Press : Kind::Unpress;
    if (words.size() == 2) item.button = button_word(words[1]);
  } else if (cmd == "move" || cmd == "mickey") {
    expect_count(words, 3, 3);
    item.kind = cmd == "move" ? Kind::Move : Kind::Mickey;
    int a = coordinate(words[1]), b = coordinate(words[2]);
    if (item.kind == Kind::Move) {
      item.x = a;
      item.y = b;
    } else {
      item.dx = a;
      item.dy = b;
    }
  } else if (cmd == "click") {
    expect_count(words, 1, 4);
    item.kind = Kind::Click;
    std::size_t next = 1;
    if (next < words.size() && button_of(words[next])) item.button = *button_of(words[next++]);
    if (next < words.size()) {
      if (words.size() - next != 2) throw Failure{"click takes X and Y together"};
      item.x = coordinate(words[next]);
      item.y = coordinate(words[next + 1]);
      item.has_pos = true;
    }
  } else if (cmd == "drag") {
    expect_count(words, 5, 6);
    item.kind = Kind::Drag;
    item.x = coordinate(words[1]);
    item.y = coordinate(words[2]);
    item.x2 = coordinate(words[3]);
    item.y2 = coordinate(words[4]);
    if (words.size() == 6) item.button = button_word(words[5]);
  } else if (cmd == "wait") {
    expect_count(words, 2, 2);
    item.kind = Kind::Wait;
    if (!parse_int(words[1], item.ms) || item.ms < 0 || item.ms > 0x7FFFFFFF)
      throw Failure{"bad number of milliseconds '" + words[1] + "'"};
  } else if (cmd == "shot") {
    expect_count(words, 2, 2);
    const std::string& name = words[1];
    if (name.size() < 5 || lower(name.substr(name.size() - 4)) != ".png" ||
        name.find_first_of("/\\:") != std::string::npos)
      throw Failure{"shot takes a file name ending in .png, not '" + name + "'"};
    item.kind = Kind::Shot;
    item.name = name;
  } else {
    throw Failure{"unknown item '" + words[0] + "'"};
  }
  out.push_back(item);
  return out;
}

// --- The hand-over form of an item: one text line. ---

const char* const kKindNames[] = {"key",   "text",    "tap",   "hold", "release", "move", "mickey",
                                  "press", "unpress", "click", "drag", "wait",    "shot"};
constexpr std::size_t kKinds = sizeof(kKindNames) / sizeof(kKindNames[0]);

std::string item_line(const ScriptItem& it) {
  std::ostringstream out;
  out << kKindNames[static_cast<std::size_t>(it.kind)] << ' ' << it.line << ' ' << it.x << ' '
      << it.y << ' ' << it.x2 << ' ' << it.y2 << ' ' << it.dx << ' ' << it.dy << ' ' << it.button
      << ' ' << (it.has_pos ? 1 : 0) << ' ' << it.ms << ' ' << it.keys.size();
  for (std::uint16_t k : it.keys) out << ' ' << k;
  out << ' ' << it.name;
  return out.str();
}

std::optional<ScriptItem> item_of_line(const std::string& line) {
  std::istringstream in(line);
  std::string kind;
  ScriptItem it;
  int has_pos = 0;
  std::size_t n = 0;
  if (!(in >> kind >> it.line >> it.x >> it.y >> it.x2 >> it.y2 >> it.dx >> it.dy >> it.button >>
        has_pos >> it.ms >> n))
    return std::nullopt;
  std::size_t k = 0;
  while (k < kKinds && kind != kKindNames[k]) ++k;
  if (k == kKinds || n > line.size()) return std::nullopt;
  it.kind = static_cast<Kind>(k);
  it.has_pos = has_pos != 0;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned v = 0;
    if (!(in >> v) || v > 0xFFFF) return std::nullopt;
    it.keys.push_back(static_cast<std::uint16_t>(v));
  }
  if (in.get() == ' ') std::getline(in, it.name);
  if ((it.kind == Kind::Key && it.keys.size() != 1) || it.button < 0 || it.button > 2 || it.ms < 0)
    return std::nullopt;
  return it;
}

}  // namespace

bool Input::parse(const std::string& text, std::string& error) {
  std::vector<ScriptItem> parsed;
  // Right Shift holds still open in what is queued already.
  int depth = hold_depth_;
  for (std::size_t i = next_; i < items_.size(); ++i) {
    if (items_[i].kind == Kind::Hold) ++depth;
    if (items_[i].kind == Kind::Release) --depth;
  }
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      for (ScriptItem& item : parse_line(line, line_no)) {
        if (item.kind == Kind::Hold) ++depth;
        if (item.kind == Kind::Release && --depth < 0)
          throw Failure{"release rshift without hold rshift"};
        parsed.push_back(std::move(item));
      }
    } catch (const Failure& f) {
      error = "line " + std::to_string(line_no) + ": " + f.what;
      return false;
    }
  }
  items_.insert(items_.end(), parsed.begin(), parsed.end());
  return true;
}

void Input::clear() {
  items_.clear();
  next_ = 0;
  text_fed_ = 0;
  phase_ = 0;
  quiet_polls_ = 0;
  wait_until_ = 0;
  tap_pending_ = false;
  tap_seen_ = false;
  hold_depth_ = 0;
  flags_since_key_ = true;
}

bool Input::pump(bool poll) {
  Machine& m = machine();
  BiosDataArea& bda = m.bda;

  // A tap that a flags read has seen ends; the program gets a poll with the
  // key up before anything else comes.
  if (tap_pending_) {
    if (!tap_seen_) return false;
    tap_pending_ = false;
    tap_seen_ = false;
    if (hold_depth_ == 0) bda.set_right_shift(false);
    return true;
  }

  auto finish = [this] {
    ++next_;
    text_fed_ = 0;
    phase_ = 0;
    quiet_polls_ = 0;
    wait_until_ = 0;
  };
  auto feed = [&](const ScriptItem& item) {
    bool pushed = false;
    while (text_fed_ < item.keys.size() && bda.ring_push(item.keys[text_fed_])) {
      ++text_fed_;
      pushed = true;
    }
    if (pushed) flags_since_key_ = false;
    if (text_fed_ >= item.keys.size()) finish();
    return pushed;
  };

  while (next_ < items_.size()) {
    const ScriptItem& item = items_[next_];
    if (item.kind == Kind::Text && text_fed_ > 0) return feed(item);
    if (bda.ring_count() > 0) return false;  // what came before is not taken yet
    switch (item.kind) {
      case Kind::Key:
        bda.ring_push(item.keys.empty() ? 0 : item.keys[0]);
        flags_since_key_ = false;
        finish();
        return true;
      case Kind::Text:
        if (item.keys.empty()) {
          finish();
          continue;
        }
        return feed(item);
      case Kind::Tap:
        bda.set_right_shift(true);
        tap_pending_ = true;
        tap_seen_ = false;
        finish();
        return true;
      case Kind::Hold:
        ++hold_depth_;
        bda.set_right_shift(true);
        flags_since_key_ = false;
        finish();
        return true;
      case Kind::Release:
        if (!flags_since_key_) return false;
        if (hold_depth_ > 0) --hold_depth_;
        if (hold_depth_ == 0) bda.set_right_shift(false);
        finish();
        return true;
      case Kind::Wait:
        if (phase_ == 0) {
          wait_until_ = m.clock.now_ms() + static_cast<std::uint64_t>(item.ms);
          phase_ = 1;
        }
        if (m.clock.now_ms() < wait_until_) {
          // The script is busy waiting: this time is not the program's idling.
          m.clock.reset_idle();
          return false;
        }
        finish();
        continue;
      case Kind::Shot:
        if (!poll || ++quiet_polls_ < kShotQuietPolls) return false;
        if (shot_sink_)
          shot_sink_(item.name);
        else
          m.transcript.shot(item.name);
        finish();
        quiet_polls_ = kShotQuietPolls - 1;  // a shot that follows shows the same
        continue;
      case Kind::Move:
      case Kind::Mickey:
      case Kind::Press:
      case Kind::Unpress:
      case Kind::Click:
      case Kind::Drag: {
        if (!mouse_sink_) {
          finish();
          continue;
        }
        int before = phase_;
        if (mouse_sink_(item, phase_)) {
          finish();
          return true;
        }
        return phase_ != before;
      }
    }
  }
  return false;
}

void Input::settle() {
  if (next_ >= items_.size() || !mouse_done_ || text_fed_ > 0) return;
  const ScriptItem& item = items_[next_];
  switch (item.kind) {
    case Kind::Press:
    case Kind::Unpress:
    case Kind::Click:
    case Kind::Drag:
      if (phase_ > 0 && mouse_done_(item, phase_)) {
        ++next_;
        phase_ = 0;
        quiet_polls_ = 0;
      }
      return;
    default:
      return;
  }
}

void Input::flags_read() {
  if (tap_pending_) tap_seen_ = true;
  flags_since_key_ = true;
}

bool Input::spent() const { return next_ >= items_.size() && !tap_pending_; }

void Input::save(StateFile& s) const {
  for (std::size_t i = next_; i < items_.size(); ++i) s.put("input.item", item_line(items_[i]));
  s.put_int("input.text_fed", static_cast<long long>(text_fed_));
  s.put_int("input.phase", phase_);
  s.put_int("input.quiet_polls", quiet_polls_);
  s.put_int("input.wait_until", static_cast<long long>(wait_until_));
  s.put_int("input.tap_pending", tap_pending_ ? 1 : 0);
  s.put_int("input.tap_seen", tap_seen_ ? 1 : 0);
  s.put_int("input.hold_depth", hold_depth_);
  s.put_int("input.flags_since_key", flags_since_key_ ? 1 : 0);
}

void Input::load(const StateFile& s) {
  clear();
  for (const std::string& line : s.get_all("input.item")) {
    std::optional<ScriptItem> item = item_of_line(line);
    if (!item) {
      // What follows a damaged item would come out of order: drop it too.
      machine().transcript.error("input script state damaged at: " + line);
      break;
    }
    items_.push_back(std::move(*item));
  }
  long long fed = s.get_int("input.text_fed");
  text_fed_ = fed > 0 && !items_.empty() && static_cast<std::size_t>(fed) < items_[0].keys.size()
                  ? static_cast<std::size_t>(fed)
                  : 0;
  phase_ = static_cast<int>(s.get_int("input.phase"));
  quiet_polls_ = static_cast<int>(s.get_int("input.quiet_polls"));
  wait_until_ = static_cast<std::uint64_t>(s.get_int("input.wait_until"));
  tap_pending_ = s.get_int("input.tap_pending") != 0;
  tap_seen_ = s.get_int("input.tap_seen") != 0;
  long long depth = s.get_int("input.hold_depth");
  hold_depth_ = depth > 0 && depth < 1000 ? static_cast<int>(depth) : 0;
  flags_since_key_ = s.get_int("input.flags_since_key", 1) != 0;
}

}  // namespace pc
