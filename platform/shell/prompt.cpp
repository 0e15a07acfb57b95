// The prompt: what waits in the keyboard ring is typed at it, a line up to
// each Enter. It takes only what is in the ring (keys a command leaves there
// are typed next) and never waits for more.
#include "platform/machine.h"
#include "platform/shell/shell.h"

namespace pc {

namespace {

constexpr std::size_t kMaxLine = 127;  // COMMAND.COM's line buffer

// Backspace removes a whole GB2312 character when the line ends in one.
void remove_last_char(std::string& line) {
  if (line.empty()) return;
  std::size_t i = 0, last = 0;
  while (i < line.size()) {
    last = i;
    bool lead = static_cast<unsigned char>(line[i]) >= 0xA1 && i + 1 < line.size() &&
                static_cast<unsigned char>(line[i + 1]) >= 0xA1;
    i += lead ? 2 : 1;
  }
  line.erase(last);
}

}  // namespace

void Shell::type_ring_at_prompt() {
  BiosDataArea& bda = machine().bda;
  std::string line;
  while (auto key = bda.ring_pop()) {
    unsigned char c = static_cast<unsigned char>(*key & 0xFF);
    // E0h with a scan code is an extended key of the enhanced keyboard; with
    // none it is a GB2312 byte pushed as a character.
    if (c == 0xE0 && (*key >> 8) != 0) continue;
    switch (c) {
      case 0x0D: {
        std::string typed;
        typed.swap(line);
        run_line(typed);
        break;
      }
      case 0x08:
        remove_last_char(line);
        break;
      case 0x1B:  // Esc drops what was typed
        line.clear();
        break;
      case 0x00:  // extended keys type nothing
        break;
      default:
        if (c >= 0x20 || c == '\t') {
          if (line.size() < kMaxLine) line += static_cast<char>(c);
        }
        break;
    }
  }
}

}  // namespace pc
