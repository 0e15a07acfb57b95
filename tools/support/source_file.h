// Whole-file reads for the asset builders: plain files and bzip2 files.
#pragma once
#include <optional>
#include <string>

namespace assets {

// The file's bytes; a name ending in ".bz2" is decompressed. nullopt and a
// message in `error` when it cannot be read or is not valid bzip2 data.
std::optional<std::string> read_source(const std::string& path, std::string& error);

// Writes `data` to `path` through a temporary file that is renamed into
// place, so a failed run never leaves a half-written output behind.
bool write_output(const std::string& path, const std::string& data, std::string& error);

}  // namespace assets
