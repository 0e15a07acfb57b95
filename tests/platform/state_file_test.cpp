/*
 * Writes a state file and reads it back, to check that backslashes, line ends, repeated keys in
 * their order, a negative number and binary bytes survive the trip.
 */
#include "platform/state_file.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace pc {
namespace {

TEST(StateFile, RoundTripsValuesWithLineEndsAndBlobs) {
  StateFile out;
  out.put("name", "a\\b\nc\rd");
  out.put("env", "A=1");
  out.put("env", "B=2");
  out.put_int("n", -42);
  // 10 and 13 are the line end bytes, here inside a blob.
  out.put_blob("bytes", {0, 10, 13, 255});
  std::string path = ::testing::TempDir() + "state_file_test.state";
  ASSERT_TRUE(out.write(path));

  StateFile in;
  ASSERT_TRUE(in.read(path));
  EXPECT_EQ(in.get("name"), "a\\b\nc\rd");
  EXPECT_EQ(in.get_all("env"), (std::vector<std::string>{"A=1", "B=2"}));
  EXPECT_EQ(in.get_int("n"), -42);
  EXPECT_EQ(in.get_blob("bytes"), (std::vector<std::uint8_t>{0, 10, 13, 255}));
  EXPECT_FALSE(in.has("missing"));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace pc
