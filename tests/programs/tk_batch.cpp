// A DOS program that starts graphics and leaves a command to run after it
// through exit_and_run. Its command tail picks the call:
//   scandisk  the boot program's disk scan: no dir, no after text
//   full      dir C:\TOOLS, a command with a "%", an after text
// When exit_and_run returns, it says so, tells whether graphics are still on
// and how many keys wait, and ends with exit code 0. Either way, the last
// global object to go lists the keys left in the keyboard ring.
#include <cstdio>
#include <string>

#include "platform/bgi.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "toolkit/graphics/batch_runner.h"
#include "toolkit/graphics/graphics_init.h"

namespace {

// Destroyed by the program's normal exit, after exit_and_run too.
struct RingReport {
  ~RingReport() {
    std::string keys;
    const pc::BiosDataArea& bda = pc::machine().bda;
    for (std::uint16_t at = bda.word(0x1A); at != bda.word(0x1C); at = at >= 0x3C ? 0x1E : at + 2) {
      char word[8];
      std::snprintf(word, sizeof word, " %04X", bda.word(at));
      keys += word;
    }
    pc::printf("ring%s\n", keys.empty() ? " empty" : keys.c_str());
  }
} ring_report;

}  // namespace

int program_main() {
  init_graphics(0);
  const std::string& tail = pc::machine().command_tail;
  std::int16_t result = 0;
  if (tail.find("scandisk") != std::string::npos)
    result = exit_and_run("", "", "scandisk /autofix/mono/nosave");
  else
    result = exit_and_run("echo after", "C:\\TOOLS", "echo 100% done");
  const int graphics_on = pc::getmaxx() != 0;
  const int keys = pc::machine().bda.ring_count();
  pc::closegraph();
  pc::printf("exit_and_run %d, graphics %s, %d keys\n", result, graphics_on ? "on" : "off", keys);
  return 0;
}
