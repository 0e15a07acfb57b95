// The transcript of a machine run: one event a line, UTF-8, beginning with a
// word. The README gives the format of every line. Programs started by the
// runner write to the same standard output, so the lines of a run come in the
// order the events happened.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

class Transcript {
 public:
  // Lines go to the host's standard output unless captured (tests).
  void capture(bool on);
  const std::vector<std::string>& captured() const { return captured_; }
  void clear_captured() { captured_.clear(); }

  // A finished line; GB2312 parts are converted by the callers below.
  void line(const std::string& utf8_line);

  // The events. Texts and paths are GB2312 as DOS holds them.
  void exec(int status, const std::string& cwd, const std::string& command_line);
  void run(const std::string& program_path);
  void exit(int code, const std::string& program_path);
  void tone(std::uint16_t divisor, unsigned hz, unsigned ms, std::uint64_t start_ms);
  void text(const std::string& gb_text);
  void int18();
  void shot(const std::string& name);
  void windows(const std::string& description);
  void idle();
  void power_cut(long change);
  // Also written to the host's standard error (unless captured).
  void error(const std::string& utf8_message);

 private:
  bool capture_ = false;
  std::vector<std::string> captured_;
};

}  // namespace pc
