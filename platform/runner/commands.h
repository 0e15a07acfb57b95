// The runner's commands. Each takes the words after its name with the
// options already applied to opts, and returns the host exit status or ends
// the machine run itself.
#pragma once
#include <string>

#include "platform/run_options.h"

namespace pc::runner {

// Host exit statuses.
constexpr int kStatusOk = 0;
constexpr int kStatusBadInput = 2;
constexpr int kStatusHostFailure = 3;

int make_drive(const RunOptions& opts);
int make_medium(const RunOptions& opts);
int boot(const RunOptions& opts);
// A command line in a DOS window of Windows, or in real-mode DOS.
int command(const RunOptions& opts, RunMode mode);

// The "windows" line: which configuration is live (see boot.cpp).
std::string describe_live_configuration();

// Reports bad input or a host failure as an error line; returns the status.
int fail(int status, const std::string& message);

}  // namespace pc::runner
