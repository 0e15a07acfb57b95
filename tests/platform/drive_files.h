// Whole files of the machine's drives, made and read through its DOS file
// system, for the fixtures that set up a drive.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/dos/filesystem.h"
#include "platform/machine.h"

namespace pc::drive_files {

// Creates (or truncates) a file with these bytes; a step that fails fails the
// test.
inline void write(const std::string& path, const std::string& bytes) {
  dos::FileSystem& fs = machine().fs;
  int h = -1;
  ASSERT_EQ(fs.create(path, 0, h), 0) << path;
  std::uint32_t put = 0;
  ASSERT_EQ(fs.write(h, bytes.data(), static_cast<std::uint32_t>(bytes.size()), put), 0);
  ASSERT_EQ(put, bytes.size());
  ASSERT_EQ(fs.close(h), 0);
}

// The bytes of a file; "<missing>" when it does not open.
inline std::string read(const std::string& path) {
  dos::FileSystem& fs = machine().fs;
  int h = -1;
  if (fs.open(path, dos::Access::Read, h) != 0) return "<missing>";
  std::string out;
  char buf[512];
  std::uint32_t got = 0;
  while (fs.read(h, buf, sizeof buf, got) == 0 && got > 0) out.append(buf, got);
  fs.close(h);
  return out;
}

// The attributes of a file; 0xFF when they cannot be read.
inline std::uint8_t attr(const std::string& path) {
  std::uint8_t a = 0xFF;
  machine().fs.get_attr(path, a);
  return a;
}

}  // namespace pc::drive_files
