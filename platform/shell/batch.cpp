// Batch files: read a line at a time from where the last one ended (as DOS
// does, so a batch file that changes under its own feet reads on from the same
// place), parameters and environment variables put in, labels, goto, if and
// shift. A batch file named on a batch line ends the calling batch file when
// it is done, as DOS does not return to it; call returns.
#include <cctype>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/shell/shell_internal.h"

namespace pc::shell_detail {

namespace {

// Runs a batch file one line at a time without holding it open: each pass reopens the path, reads
// the line at the byte offset kept in the BatchFrame, moves the offset on, puts in parameters and
// variables and hands the result to run_recorded together with the frame. Commands steer the loop
// through that frame: goto writes offset or ended, shift drops a parameter, if passes the frame on
// to execute. g_depth is shared by nested runs, and the limit stops a batch file that keeps
// starting itself before the host stack runs out.
constexpr int kMaxBatchDepth = 32;
int g_depth = 0;

// End is the normal way out of a batch file; Missing means the file could not be opened, which
// run_batch_file reports as an error.
enum class LineRead { Line, End, Missing };

// The line that starts at offset, without its line end; next is where the
// following line starts. Ctrl+Z ends the file.
LineRead read_batch_line(const std::string& path, std::uint32_t offset, std::string& line,
                         std::uint32_t& next) {
  auto& fs = machine().fs;
  line.clear();
  int h = -1;
  if (fs.open(path, dos::Access::Read, h) != dos::kOk) return LineRead::Missing;
  std::uint32_t pos = 0;
  if (fs.seek(h, offset, 0, pos) != dos::kOk) {
    fs.close(h);
    return LineRead::End;
  }
  // Counts raw file bytes, including the line end that is stripped from line, because the next
  // offset is worked out from it.
  std::uint32_t consumed = 0;
  bool done = false, any = false;
  char buf[512];
  while (!done) {
    std::uint32_t got = 0;
    if (fs.read(h, buf, sizeof buf, got) != dos::kOk || got == 0) break;
    for (std::uint32_t i = 0; i < got; ++i) {
      char c = buf[i];
      // Ctrl+Z is not counted as consumed. For "dir" followed by Ctrl+Z, this call returns "dir",
      // and the next one starts on the Ctrl+Z itself, finds nothing and returns End.
      if (c == 0x1A) {
        done = true;
        break;
      }
      any = true;
      ++consumed;
      if (c == '\n') {
        done = true;
        break;
      }
      line += c;
    }
  }
  fs.close(h);
  // An empty line still has its '\n' and so sets any; only a read that yields no byte at all is
  // the end.
  if (!any) return LineRead::End;
  while (!line.empty() && line.back() == '\r') line.pop_back();
  next = offset + consumed;
  return LineRead::Line;
}

std::string next_token(const std::string& s, std::size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  std::size_t start = i;
  while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
  return s.substr(start, i - start);
}

// "if exist": a file, a wildcard that matches, or a device in an existing
// folder ("sub\nul", the usual test for a folder).
bool something_exists(const std::string& name) {
  auto& fs = machine().fs;
  if (is_device_name(name)) return dir_part(name).empty() || !full_folder(dir_part(name)).empty();
  if (!has_wildcards(name)) return fs.exists(name);
  std::vector<dos::DirEntry> found;
  return fs.find(name, FA_HIDDEN | FA_SYSTEM, found) == dos::kOk && !found.empty();
}

}  // namespace

std::string expand_batch_line(const std::string& line, const BatchFrame& frame) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lone % at the end is dropped
    char n = line[i + 1];
    if (n == '%') {
      out += '%';
      ++i;
    } else if (n >= '0' && n <= '9') {
      std::size_t idx = static_cast<std::size_t>(n - '0');
      // params[0] is %0. A number past the last parameter puts in nothing.
      if (idx < frame.params.size()) out += frame.params[idx];
      ++i;
    } else {
      std::size_t close = line.find('%', i + 1);
      // Only the % goes; the characters after it are copied by the following passes, so "50% off"
      // becomes "50 off".
      if (close == std::string::npos) continue;  // a % without its pair is dropped
      const std::string* v = machine().env.find(line.substr(i + 1, close - i - 1));
      if (v) out += *v;
      i = close;
    }
  }
  return out;
}

int run_batch_file(const std::string& full_path, const std::vector<std::string>& params) {
  if (g_depth >= kMaxBatchDepth) {
    say("Batch files nested too deeply");
    return 1;
  }
  ++g_depth;
  BatchFrame frame;
  frame.path = full_path;
  // Without parameters %0 still has to name the batch file, so the full path stands in.
  frame.params = params.empty() ? std::vector<std::string>{full_path} : params;
  int status = 0;
  while (!frame.ended) {
    std::string raw;
    std::uint32_t next = frame.offset;
    LineRead r = read_batch_line(frame.path, frame.offset, raw, next);
    if (r == LineRead::End) break;
    if (r == LineRead::Missing) {
      say("Batch file missing");
      status = 1;
      break;
    }
    // Must be stored before the line runs: a goto in that line overwrites offset, and storing it
    // afterwards would undo the jump.
    frame.offset = next;
    std::string line = expand_batch_line(raw, frame);
    std::string s = strip_leading(line);
    if (s.empty() || s[0] == ':') continue;
    status = run_recorded(line, &frame);
  }
  --g_depth;
  return status;
}

int batch_goto(BatchFrame* frame, const std::string& rest) {
  if (!frame) return 0;
  std::size_t i = 0;
  std::string label = next_token(rest, i);
  while (!label.empty() && label[0] == ':') label.erase(0, 1);
  if (label.empty()) {
    say("Label not found");
    frame->ended = true;
    return 1;
  }
  // The search starts at the top of the file, so jumps go backwards as well as forwards and the
  // first of two equal labels wins.
  std::uint32_t offset = 0;
  for (;;) {
    std::string raw;
    std::uint32_t next = offset;
    if (read_batch_line(frame->path, offset, raw, next) != LineRead::Line) break;
    offset = next;
    std::string s = strip_leading(raw);
    if (s.empty() || s[0] != ':') continue;
    std::size_t j = 1;
    std::string name = next_token(s, j);
    // Whole first words are compared without regard to case: "goto loop" finds ":Loop again" but
    // not ":loop2".
    if (lower(name) == lower(label)) {
      frame->offset = next;
      return 0;
    }
  }
  say("Label not found");
  frame->ended = true;
  return 1;
}

int batch_if(BatchFrame* frame, const std::string& rest) {
  std::size_t i = 0;
  // Remembers where the condition starts, so that the == branch can scan it again from there
  // instead of relying on the blank-delimited word.
  std::size_t before = i;
  std::string word = next_token(rest, i);
  bool negate = false;
  if (lower(word) == "not") {
    negate = true;
    before = i;
    word = next_token(rest, i);
  }
  bool cond = false;
  if (lower(word) == "exist") {
    std::string name = next_token(rest, i);
    if (name.empty()) {
      say("Syntax error");
      return 1;
    }
    cond = something_exists(name);
  } else if (lower(word) == "errorlevel") {
    std::string n = next_token(rest, i);
    if (n.empty() || !std::isdigit(static_cast<unsigned char>(n[0]))) {
      say("Syntax error");
      return 1;
    }
    // True for the given number and anything above it. At most five characters are converted,
    // which keeps stoi within the range of int.
    cond = last_errorlevel() >= std::stoi(n.substr(0, 5));
  } else {
    std::size_t eq = rest.find("==", before);
    if (eq == std::string::npos) {
      say("Syntax error");
      return 1;
    }
    std::size_t k = before;
    while (k < eq && (rest[k] == ' ' || rest[k] == '\t')) ++k;
    std::string left = rest.substr(k, eq - k);
    while (!left.empty() && (left.back() == ' ' || left.back() == '\t')) left.pop_back();
    i = eq + 2;
    std::string right = next_token(rest, i);
    // The comparison respects case. For "a==b echo hi", left is "a", right is "b" and " echo hi"
    // remains as the command.
    cond = left == right;
  }
  std::string command = strip_leading(rest.substr(i));
  if (command.empty()) {
    say("Syntax error");
    return 1;
  }
  // The command runs when cond and negate differ: "not errorlevel 1" after an errorlevel of 0
  // gives cond false and negate true, so it runs.
  if (cond == negate) return 0;
  return execute(command, frame);
}

int batch_shift(BatchFrame* frame) {
  // %0 is dropped too: what was %1 becomes %0, %2 becomes %1, and so on.
  if (frame && !frame->params.empty()) frame->params.erase(frame->params.begin());
  return 0;
}

}  // namespace pc::shell_detail
