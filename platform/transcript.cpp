/*
 * Turns each event of a run into one line of text. The event methods build the line, converting
 * DOS strings from GB2312, and all pass it to line(), which either keeps it in memory while
 * capture is on or writes it straight to standard output.
 */
#include "platform/transcript.h"

#include <unistd.h>

#include "platform/charset.h"

namespace pc {

void Transcript::capture(bool on) { capture_ = on; }

namespace {

// A write may take just part of the text, so the rest is offered again. An error or a zero result
// drops what is left, and the caller is not told.
void write_all(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void Transcript::line(const std::string& utf8_line) {
  if (capture_) {
    captured_.push_back(utf8_line);
    return;
  }
  // The newline is joined on first, so text and line end go out in the same write call.
  write_all(STDOUT_FILENO, utf8_line + "\n");
}

void Transcript::exec(int status, const std::string& cwd, const std::string& command_line) {
  line("exec " + std::to_string(status) + " " + gb2312_to_utf8(cwd) + " " +
       gb2312_to_utf8(command_line));
}

void Transcript::run(const std::string& program_path) {
  line("run " + gb2312_to_utf8(program_path));
}

void Transcript::exit(int code, const std::string& program_path) {
  line("exit " + std::to_string(code) + " " + gb2312_to_utf8(program_path));
}

// Divisor 1193, 1000 Hz and 200 ms from 5000 on give "tone 1193 1000 200 at 5000".
void Transcript::tone(std::uint16_t divisor, unsigned hz, unsigned ms, std::uint64_t start_ms) {
  line("tone " + std::to_string(divisor) + " " + std::to_string(hz) + " " + std::to_string(ms) +
       " at " + std::to_string(start_ms));
}

void Transcript::text(const std::string& gb_text) { line("text " + gb2312_to_utf8(gb_text)); }

void Transcript::int18() { line("int18"); }

void Transcript::shot(const std::string& name) { line("shot " + name); }

void Transcript::windows(const std::string& description) { line("windows " + description); }

void Transcript::idle() { line("idle"); }

void Transcript::power_cut(long change) { line("power-cut " + std::to_string(change)); }

void Transcript::error(const std::string& utf8_message) {
  line("error " + utf8_message);
  // Standard error too, so that a failure shows where the transcript is not read.
  if (!capture_) write_all(STDERR_FILENO, "error " + utf8_message + "\n");
}

}  // namespace pc
