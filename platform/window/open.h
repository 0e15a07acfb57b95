// pc --window: the runner's side of a run in a window.
//
// The window itself is the program pc-window beside the runner (the only
// one that links SDL): the runner makes the shared memory (region.h), starts
// pc-window on it and waits until its window is open; the machine then joins
// the memory (RunOptions::window_link, kept in the machine state so that
// every DOS program of the run joins it too). When the run ends the window is
// told to close and the memory is removed. A window program that dies during
// the run counts as a closed window.
#pragma once
#include <string>

#include "platform/run_options.h"

namespace pc::window {

// Opens the window for the run about to start; opts.window_link then names
// the shared memory. False when there is no display (neither DISPLAY nor
// WAYLAND_DISPLAY set), no pc-window, or no window could be opened: note
// says why and where the final screenshot goes, since the run then goes on
// headless and ends with one (in opts.shots_dir, "." when it was not given).
bool open_window(RunOptions& opts, std::string& note);

// Closes the window and removes the shared memory (the end of the run does
// it; more calls do nothing).
void close_window();

}  // namespace pc::window
