// pc make-drive DIR [--config NAME]
#include "platform/fixtures/windows_drive.h"
#include "platform/runner/commands.h"

namespace pc::runner {

int make_drive(const RunOptions& opts) {
  if (opts.words.size() != 1)
    return fail(kStatusBadInput, "make-drive wants one host folder: pc make-drive DIR");
  std::string error;
  if (!make_windows_drive(opts.words[0], opts.config, error))
    return fail(kStatusHostFailure, error);
  return kStatusOk;
}

}  // namespace pc::runner
