/*
 * Wires the devices together once, then drives them at poll points: input from the script and the
 * window is delivered first, and emulated time moves only when neither had any. Standard output is
 * gathered into whole lines for the transcript, so an unfinished line stays in screen_line_ until
 * a newline or a flush. save() and load() mirror each other key by key, and load() also joins the
 * window again.
 */
#include "platform/machine.h"

#include "platform/devices/screenshot.h"
#include "platform/devices/driver_wiring.h"
#include "platform/session.h"
#include "platform/state_file.h"
#include "platform/window/link.h"

namespace pc {

Machine::Machine() {
  speaker.attach(ports);
  vga.attach(ports);
  wire_video(vga);
  input.set_shot_sink(take_screenshot);
  // Hands over the address of the member, so reset() assigns a new value into faults in place and
  // the pointer stays good.
  fs.set_faults(&faults);
  // When machine() builds the object, this runs while its static is still being initialised. The
  // object is therefore passed in; calling machine() from here would re-enter that initialisation.
  wire_drivers(*this);
}

Machine& machine() {
  // Never destroyed: the hand-over at process end still needs it after the
  // global objects of the program are gone.
  static Machine* m = new Machine();
  return *m;
}

void Machine::reset() {
  clock = Clock();
  bda.reset();
  speaker.reset();
  vga.reset();
  input.clear();
  fs.reset();
  env.clear();
  faults = Faults();
  settings = MachineSettings();
  mouse.reset();
  xms.reset();
  floppy.reset();
  mouse_driver_loaded = false;
  window = nullptr;
  stdout_target = StdoutTarget();
  program_path.clear();
  command_tail.clear();
  // Unfinished text is dropped here, not sent; flush_screen_text() has to come first if it is
  // wanted.
  screen_line_.clear();
}

bool Machine::poll() {
  mouse.polled();
  bool got = input.pump();
  // The window is asked even when the script delivered something, so one poll can take from both.
  if (window && window->deliver()) got = true;
  if (got) {
    clock.reset_idle();
    return true;
  }
  clock.poll_step(true);
  if (window) window->after_empty_poll();
  if (clock.idle_limit_reached()) {
    // Goes first so that a last line without a newline stands before the idle entry in the
    // transcript.
    flush_screen_text();
    transcript.idle();
    end_machine_run(EndReason::Idle, input.spent() ? "" : "input left that the program did not take");
  }
  return false;
}

bool Machine::deliver_input() {
  // With false the pump knows this is a delay, which does not count towards the quiet polls a shot
  // waits for.
  bool got = input.pump(false);
  if (window && window->deliver()) got = true;
  if (!got) return false;
  clock.reset_idle();
  return true;
}

void Machine::after_delay() {
  if (window) window->after_delay();
}

bool Machine::attach_window(const std::string& link, std::string& error) {
  // Cleared before the attempt, so after a failure the run is headless and save() writes no window
  // link.
  settings.window_link.clear();
  window = nullptr;
  if (link.empty()) return true;
  window = window::link_to(link, error);
  if (!window) return false;
  settings.window_link = link;
  return true;
}

void Machine::write_stdout(const char* bytes, std::size_t len) {
  switch (stdout_target.kind) {
    case StdoutTarget::Kind::Nul:
      return;
    case StdoutTarget::Kind::File: {
      int h = -1;
      // The file is opened and closed on each call, and the write starts at its end (origin 2). If
      // the open fails, the text is dropped.
      if (fs.open(stdout_target.path, dos::Access::Write, h) != dos::kOk) return;
      std::uint32_t pos = 0, put = 0;
      fs.seek(h, 0, 2, pos);
      fs.write(h, bytes, static_cast<std::uint32_t>(len), put);
      fs.close(h);
      return;
    }
    // For "ab\r\ncd", "ab" is sent and "cd" waits. A bare newline sends an empty text, whereas a
    // flush with nothing collected sends none.
    case StdoutTarget::Kind::Screen:
      for (std::size_t i = 0; i < len; ++i) {
        char c = bytes[i];
        if (c == '\n') {
          transcript.text(screen_line_);
          screen_line_.clear();
        } else if (c != '\r') {
          screen_line_ += c;
        }
      }
      return;
  }
}

void Machine::flush_screen_text() {
  if (!screen_line_.empty()) {
    transcript.text(screen_line_);
    screen_line_.clear();
  }
}

void Machine::save(StateFile& s) const {
  clock.save(s);
  bda.save(s);
  speaker.save(s);
  vga.save(s);
  input.save(s);
  fs.save(s);
  env.save(s);
  faults.save(s);
  mouse.save(s);
  xms.save(s);
  floppy.save(s);
  s.put("settings.shots", settings.shots_dir);
  s.put_int("settings.command_shots", settings.command_shots ? 1 : 0);
  s.put_int("settings.command_shot_count", settings.command_shot_count);
  if (!settings.window_link.empty()) s.put("settings.window", settings.window_link);
  s.put_int("mouse.loaded", mouse_driver_loaded ? 1 : 0);
  // Stored as the enum's number (Screen 0, Nul 1, File 2), so reordering Kind changes what a saved
  // state means.
  s.put_int("stdout.kind", static_cast<int>(stdout_target.kind));
  s.put("stdout.path", stdout_target.path);
  s.put_int("stdout.append", stdout_target.append ? 1 : 0);
  s.put("program.path", program_path);
  s.put("program.tail", command_tail);
}

void Machine::load(const StateFile& s) {
  clock.load(s);
  bda.load(s);
  speaker.load(s);
  vga.load(s);
  input.load(s);
  fs.load(s);
  env.load(s);
  faults.load(s);
  mouse.load(s);
  xms.load(s);
  floppy.load(s);
  settings.shots_dir = s.get("settings.shots", ".");
  settings.command_shots = s.get_int("settings.command_shots") != 0;
  settings.command_shot_count = s.get_int("settings.command_shot_count");
  std::string window_error;
  // A window that cannot be joined is only reported; the rest of the state is still loaded.
  if (!attach_window(s.get("settings.window"), window_error)) transcript.error(window_error);
  mouse_driver_loaded = s.get_int("mouse.loaded") != 0;
  stdout_target.kind = static_cast<StdoutTarget::Kind>(s.get_int("stdout.kind"));
  stdout_target.path = s.get("stdout.path");
  stdout_target.append = s.get_int("stdout.append") != 0;
  program_path = s.get("program.path");
  command_tail = s.get("program.tail");
}

}  // namespace pc
