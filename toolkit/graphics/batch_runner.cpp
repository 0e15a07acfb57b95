#include "toolkit/graphics/batch_runner.h"

#include "platform/bgi.h"
#include "platform/dos.h"
#include "toolkit/graphics/keyboard_buffer.h"

namespace {

constexpr const char* kBatchFile = "_.bat";

const char* text_or_empty(const char* s) { return s ? s : ""; }

}  // namespace

std::int16_t exit_and_run(const char* after, const char* dir, const char* command) {
  pc::Stream* f = pc::fopen(kBatchFile, "w");
  if (f == nullptr) return 0;
  char cwd[80];
  if (pc::getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';

  // The texts are written as they are, never as formats.
  bool written = pc::fputs("@ cls \n", f) >= 0;
  written = written && pc::fprintf(f, "@ cd %s\n", text_or_empty(dir)) >= 0;
  written = written && pc::fprintf(f, "@  %s\n", text_or_empty(command)) >= 0;
  written = written && pc::fprintf(f, "@ cd %s\n", cwd) >= 0;
  written = written && pc::fprintf(f, "@  %s", text_or_empty(after)) >= 0;
  written = (pc::fclose(f) == 0) && written;
  if (!written) {
    // A batch file cut short would run half a command: none is left.
    pc::unlink(kBatchFile);
    return 0;
  }
  // Hidden alone: this also clears the archive bit.
  pc::_chmod(kBatchFile, 1, pc::FA_HIDDEN);

  push_key('_');
  push_key('\r');
  pc::closegraph();
  pc::exit(0);
}
