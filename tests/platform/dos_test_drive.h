// A fresh machine with a temporary host folder mapped as C:, for the tests of
// the emulated DOS. Host names are UTF-8 (u8 literals); DOS paths are GB2312
// (plain literals, as the platform is compiled).
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"

namespace pc::testing {

inline std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class DosDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    machine().reset();
    root_ = make_temp_dir();
    ASSERT_TRUE(fs().map_drive('C', root_));
  }
  void TearDown() override {
    machine().reset();
    for (const auto& d : dirs_) std::filesystem::remove_all(d);
  }

  std::string make_temp_dir() {
    std::string tmpl = ::testing::TempDir() + "dos-drive-XXXXXX";
    char* made = ::mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    dirs_.push_back(tmpl);
    return tmpl;
  }

  static dos::FileSystem& fs() { return machine().fs; }
  std::string host(const std::string& rel) const { return root_ + "/" + rel; }
  void host_dir(const std::string& rel) const { std::filesystem::create_directories(host(rel)); }
  void host_file(const std::string& rel, const std::string& content = "x") const {
    std::ofstream(host(rel), std::ios::binary) << content;
  }
  std::string host_read(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool host_exists(const std::string& rel) const { return std::filesystem::exists(host(rel)); }

  // Whole files through DOS handles.
  int dos_put(const std::string& path, const std::string& content, std::uint8_t attr = 0) {
    int h = -1;
    if (int err = fs().create(path, attr, h)) return err;
    std::uint32_t put = 0;
    int err = fs().write(h, content.data(), static_cast<std::uint32_t>(content.size()), put);
    fs().close(h);
    return err;
  }
  std::string dos_get(const std::string& path) {
    int h = -1;
    if (fs().open(path, dos::Access::Read, h) != dos::kOk) return "<missing>";
    std::string out(4096, '\0');
    std::uint32_t got = 0;
    fs().read(h, out.data(), static_cast<std::uint32_t>(out.size()), got);
    fs().close(h);
    out.resize(got);
    return out;
  }
  std::uint8_t attr(const std::string& path) {
    std::uint8_t a = 0xFF;
    EXPECT_EQ(fs().get_attr(path, a), dos::kOk) << path;
    return a;
  }
  // Short names a find lists, in order, joined by blanks.
  std::string listing(const std::string& pattern, std::uint8_t mask) {
    std::vector<dos::DirEntry> found;
    fs().find(pattern, mask, found);
    std::string out;
    for (const auto& e : found) out += (out.empty() ? "" : " ") + e.name;
    return out;
  }

  std::string root_;
  std::vector<std::string> dirs_;
};

}  // namespace pc::testing
