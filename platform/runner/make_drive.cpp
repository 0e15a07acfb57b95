// pc make-drive DIR [--config NAME] [--installed]
// pc make-medium DIR
// Both start from an empty folder (platform/fixtures/made_folder.h).
#include "fixtures/installed_drive.h"
#include "fixtures/medium.h"
#include "platform/fixtures/made_folder.h"
#include "platform/fixtures/windows_drive.h"
#include "platform/runner/commands.h"

namespace pc::runner {

namespace {

// The folder readied; a status other than kStatusOk when it cannot be.
int ready(const std::string& dir, MadeKind kind) {
  std::string error;
  // The message is reported here through fail, so callers only pass the status on: 2 for a folder
  // refused as bad input, 3 for a host failure.
  switch (ready_made_folder(dir, kind, error)) {
    case FolderReady::Ok: return kStatusOk;
    case FolderReady::BadInput: return fail(kStatusBadInput, error);
    case FolderReady::HostFailure: return fail(kStatusHostFailure, error);
  }
  // Each case above returns, so this only covers the path past the switch.
  return kStatusOk;
}

}  // namespace

// The word count is checked before the folder is touched: a path with a space, left unquoted,
// arrives as two words and ends with status 2.
int make_drive(const RunOptions& opts) {
  if (opts.words.size() != 1)
    return fail(kStatusBadInput, "make-drive wants one host folder: pc make-drive DIR");
  if (int status = ready(opts.words[0], MadeKind::Drive); status != kStatusOk) return status;
  std::string error;
  // Both builders fill the folder readied above and take the configuration; only the installed
  // drive also needs the font file.
  const bool made = opts.installed
                        ? fixtures::make_installed_drive(opts.words[0], opts.config,
                                                         fixtures::built_font_file(), error)
                        : make_windows_drive(opts.words[0], opts.config, error);
  if (!made) return fail(kStatusHostFailure, error);
  return kStatusOk;
}

// Same order as make_drive, but opts.config and opts.installed play no part here.
int make_medium(const RunOptions& opts) {
  if (opts.words.size() != 1)
    return fail(kStatusBadInput, "make-medium wants one host folder: pc make-medium DIR");
  if (int status = ready(opts.words[0], MadeKind::Medium); status != kStatusOk) return status;
  std::string error;
  if (!fixtures::make_medium(opts.words[0], fixtures::built_font_file(), error))
    return fail(kStatusHostFailure, error);
  return kStatusOk;
}

}  // namespace pc::runner
