// Tests made before a file is touched. A path that begins with "A:" or "B:"
// (either case) names a floppy drive, which is first probed through the BIOS
// (two sector verifies, of which the second decides), so that an empty drive
// never reaches DOS and its critical error.
#pragma once
#include <cstdint>

// 1 when the file opens for reading (it is closed at once), else 0: a
// missing file or folder, a folder, an empty path and a floppy drive that does
// not answer all give 0.
std::int16_t file_exists(const char* path);
// 1 when the path names no floppy drive, or names one that answers; else 0.
std::int16_t floppy_ready(const char* path);
// Whether the path names a floppy drive, which floppy_ready would probe.
bool names_floppy_drive(const char* path);
