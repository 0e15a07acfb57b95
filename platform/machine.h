// The stand-in PC: every device and service of one machine, and the state
// that outlives one program (drives, environment, current folders, keyboard
// ring, clock, mouse driver loaded, the rest of the input script, fault
// counters). One machine a process; session.h passes it between processes.
#pragma once
#include <cstdint>
#include <string>

#include "platform/bios_data_area.h"
#include "platform/clock.h"
#include "platform/devices/vga.h"
#include "platform/devices/floppy.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/xms_driver.h"
#include "platform/dos/environment.h"
#include "platform/dos/filesystem.h"
#include "platform/faults.h"
#include "platform/input/script.h"
#include "platform/ports.h"
#include "platform/speaker.h"
#include "platform/transcript.h"

namespace pc {

class StateFile;
namespace window {
class Link;
}

// Where the running program's standard output goes.
struct StdoutTarget {
  enum class Kind { Screen, Nul, File } kind = Kind::Screen;
  std::string path;   // Kind::File: full DOS path
  bool append = false;
};

// Machine settings that are not state of a device.
struct MachineSettings {
  std::string shots_dir = ".";  // host folder for screenshots
  // The run ends with a screenshot final.png in shots_dir (set by --shots).
  bool final_shot = false;
  // Each command line the interpreter runs starts with a screenshot
  // command-N.png (set by --command-shots); N counts the run's command lines.
  bool command_shots = false;
  long command_shot_count = 0;
  // A run in a window: host path of the memory shared with it ("" headless).
  std::string window_link;
};

class Machine {
 public:
  Machine();

  Clock clock;
  BiosDataArea bda;
  Ports ports;
  Speaker speaker;
  Vga vga;
  Input input;
  Transcript transcript;
  dos::FileSystem fs;
  dos::Environment env;
  Faults faults;
  MachineSettings settings;
  MouseDriver mouse;
  XmsDriver xms;
  FloppyDrives floppy;

  bool mouse_driver_loaded = false;
  // A run in a window (platform/window/link.h); null headless.
  window::Link* window = nullptr;
  StdoutTarget stdout_target;
  std::string program_path;  // the DOS program now running ("" at the prompt)
  std::string command_tail;  // its command line after the name

  // A fresh machine with nothing mapped.
  void reset();

  // A poll point: delivers script input, advances the clock by a step when
  // nothing new arrived, and ends the run when it has been idle too long.
  // Returns true when something was delivered.
  bool poll();
  // The delivery part of a poll alone, for delay(): script input is delivered,
  // but the time is not counted as idle and the clock is not stepped.
  // Returns true when something was delivered.
  bool deliver_input();
  // After delay() has moved the clock on: a run in a window waits it out.
  void after_delay();
  // Joins the window whose shared memory is at host path link ("": none).
  // False, with a message, when it cannot be mapped; the run is then headless.
  bool attach_window(const std::string& link, std::string& error);

  // What the program writes to standard output.
  void write_stdout(const char* bytes, std::size_t len);
  // Sends text still waiting for its line end to the transcript.
  void flush_screen_text();

  void save(StateFile& s) const;
  void load(const StateFile& s);

 private:
  std::string screen_line_;  // text event being collected
};

Machine& machine();

}  // namespace pc
