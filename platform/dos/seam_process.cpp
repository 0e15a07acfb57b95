// The machine's environment, the command interpreter and the program end.
#include <cstdlib>

#include "platform/dos.h"
#include "platform/dos/seam_error.h"
#include "platform/machine.h"
#include "platform/session.h"
#include "platform/shell/shell.h"

namespace pc {

namespace {

// The interpreter can run when COMSPEC names a file that is there.
bool interpreter_present() {
  const std::string* comspec = machine().env.find("COMSPEC");
  if (!comspec || comspec->empty()) return false;
  return machine().fs.exists(*comspec) && !machine().fs.is_dir(*comspec);
}

}  // namespace

char* getenv(const char* name) {
  if (!name) return nullptr;
  return machine().env.c_str(name);
}

int system(const char* command) {
  bool present = interpreter_present();
  if (!command) return present ? 1 : 0;  // the run time's "is there an interpreter"
  if (!present) return seam::fail(dos::kFileNotFound);
  return shell().run_line(command);
}

void exit(int code) {
  machine().flush_screen_text();
  note_program_exit(code);
  std::exit(0);
}

}  // namespace pc
