// The input script of a machine run and its delivery to the program.
//
// Items are delivered in order at polls (int 16h functions 1 and 2, int 33h
// functions 3, 5 and 6, and delay); the next item comes only when the program
// has taken the previous one. A key item waits for an empty ring; a text item
// fills the ring and is fed further as the program reads it. A right-Shift tap
// shows in the shift flags until a read of the flags has seen it; right Shift
// held is released after its last key has been read. A shot is taken once the
// program has taken every item before it and is back waiting for input: at
// the kShotQuietPolls-th poll since (a delay is no poll). The README gives the
// grammar.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pc {

class StateFile;

struct ScriptItem {
  enum class Kind {
    Key,      // keys[0]
    Text,     // keys: one per character, GB2312 characters as two keys
    Tap,      // bare right-Shift tap
    Hold,     // right Shift down
    Release,  // right Shift up
    Move,     // x, y: absolute pixels
    Mickey,   // dx, dy: raw motion counts
    Press,    // button down (button 0 left, 1 right, 2 middle)
    Unpress,  // button up
    Click,    // button, optional x, y (has_pos)
    Drag,     // button from (x, y) to (x2, y2)
    Wait,     // ms
    Shot,     // name
  };
  Kind kind = Kind::Key;
  std::vector<std::uint16_t> keys;
  int x = 0, y = 0, x2 = 0, y2 = 0, dx = 0, dy = 0;
  int button = 0;
  bool has_pos = false;
  long ms = 0;
  std::string name;
  int line = 0;  // line of the script it came from
};

// A key name ("enter", "alt-x", "f2", "0x6900") to its BIOS key code.
std::optional<std::uint16_t> key_code(const std::string& name);
// The BIOS key code of an ASCII character as typed on a US keyboard.
std::uint16_t key_code_of_char(unsigned char c);

class Input {
 public:
  static constexpr int kShotQuietPolls = 16;

  // Parses a script (UTF-8 text). On a malformed line returns false and sets
  // error to "line N: ..."; nothing is queued then.
  bool parse(const std::string& text, std::string& error);
  void append(const ScriptItem& item) { items_.push_back(item); }
  void clear();

  // Called at every poll point, with poll false for the delivery of a delay;
  // delivers what may be delivered now. Returns true when anything was
  // delivered or changed.
  bool pump(bool poll = true);
  // The shift flags were read (int 16h function 2): a tap has been seen.
  void flags_read();
  // True when no item is left and nothing waits to be delivered.
  bool spent() const;

  // What a mouse item does is the mouse hardware's business; it returns true
  // when the item is done (a click may take several polls). Without a sink,
  // mouse items pass by.
  using MouseSink = std::function<bool(const ScriptItem& item, int& phase)>;
  void set_mouse_sink(MouseSink sink) { mouse_sink_ = std::move(sink); }
  const MouseSink& mouse_sink() const { return mouse_sink_; }
  // Whether a mouse item under way is done, asked without a step being made.
  using MouseDone = std::function<bool(const ScriptItem& item, int phase)>;
  void set_mouse_done(MouseDone done) { mouse_done_ = std::move(done); }
  // The program has just read the mouse: a mouse item whose last change it
  // has now seen ends here, not only at the next poll.
  void settle();
  // A shot item: the screenshot taker; without one the shot is only logged.
  using ShotSink = std::function<void(const std::string& name)>;
  void set_shot_sink(ShotSink sink) { shot_sink_ = std::move(sink); }
  const ShotSink& shot_sink() const { return shot_sink_; }

  void save(StateFile& s) const;
  void load(const StateFile& s);

 private:
  std::vector<ScriptItem> items_;
  std::size_t next_ = 0;      // first item not yet finished
  std::size_t text_fed_ = 0;  // keys of the current text item already in the ring
  int phase_ = 0;             // progress of a multi-poll item (click, drag, wait)
  int quiet_polls_ = 0;       // polls since the last item was finished
  std::uint64_t wait_until_ = 0;
  bool tap_pending_ = false;  // tap shown, not yet seen by a flags read
  bool tap_seen_ = false;
  int hold_depth_ = 0;
  bool flags_since_key_ = true;  // a flags read since the last key or hold
  MouseSink mouse_sink_;
  MouseDone mouse_done_;
  ShotSink shot_sink_;
};

}  // namespace pc
