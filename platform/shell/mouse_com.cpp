// The mouse driver program: /u (or no switch) loads the driver, /0 unloads
// it. Whether a driver is loaded is machine state that outlives the program.
#include "platform/machine.h"
#include "platform/shell/programs.h"
#include "platform/shell/shell_internal.h"

namespace pc {

int stand_in_mouse(const ProgramArgs& args) {
  using namespace shell_detail;
  Machine& m = machine();
  bool load = true;
  for (const auto& w : args.words) {
    std::string s = switch_name(w);
    if (s == "u") {
      load = true;
    } else if (s == "0") {
      load = false;
    } else {
      say("Unknown option " + w + ": use /u to load the mouse driver, /0 to remove it");
      return 0;
    }
  }
  if (load) {
    say(m.mouse_driver_loaded ? "Mouse driver already installed" : "Mouse driver installed");
    m.mouse_driver_loaded = true;
  } else {
    say(m.mouse_driver_loaded ? "Mouse driver removed" : "Mouse driver not installed");
    m.mouse_driver_loaded = false;
  }
  return 0;
}

}  // namespace pc
