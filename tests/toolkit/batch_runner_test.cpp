// exit_and_run: through the runner, the _.bat it leaves (bytes and
// attribute), the two keys, and the command interpreter running it at the
// prompt; in-process, the refusals that return 0 with nothing done.
#include <filesystem>
#include <string>
#include <vector>

#include "../platform/runner_helpers.h"
#include "graphics_fixture.h"
#include "platform/dos.h"
#include "toolkit/graphics/batch_runner.h"

namespace {

using kpc_test::joined;
using kpc_test::run_pc;

class BatchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = tmp_.path() / "c";
    ASSERT_TRUE(kpc_test::make_test_drive(c_));
    std::filesystem::create_directories(c_ / "WORK");
    std::filesystem::create_directories(c_ / "TOOLS");
    kpc_test::write_file(c_ / "WORK" / "TKBATCH.EXE", pc::program_marker("tk_batch"));
  }
  void TearDown() override { pc::machine().reset(); }

  kpc_test::HostRun run(const std::string& tail, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"dos", "--drive", "C=" + c_.string(), "--cd", "C:\\WORK"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("tkbatch " + tail);
    return run_pc(args);
  }

  // The DOS attributes of a file of the drive, as the drive keeps them.
  std::uint8_t attributes(const std::string& dos_path) {
    pc::Machine& m = pc::machine();
    m.reset();
    EXPECT_TRUE(m.fs.map_drive('C', c_.string()));
    std::uint8_t attr = 0xFF;
    EXPECT_EQ(m.fs.get_attr(dos_path, attr), 0) << dos_path;
    m.reset();
    return attr;
  }
  void set_attributes(const std::string& dos_path, std::uint8_t attr) {
    pc::Machine& m = pc::machine();
    m.reset();
    ASSERT_TRUE(m.fs.map_drive('C', c_.string()));
    ASSERT_EQ(m.fs.set_attr(dos_path, attr), 0);
    m.reset();
  }

  std::string batch_file() const { return kpc_test::read_file(c_ / "WORK" / "_.BAT"); }
  bool batch_file_there() const { return std::filesystem::exists(c_ / "WORK" / "_.BAT"); }

  kpc_test::TempDir tmp_;
  std::filesystem::path c_;
};

TEST_F(BatchRun, DiskScanRunsAtThePromptAfterTheProgram) {
  auto r = run("scandisk");
  EXPECT_EQ(r.status, 0) << joined(r.lines);
  EXPECT_EQ(r.lines, (std::vector<std::string>{
                         "run C:\\WORK\\TKBATCH.EXE",
                         "text ring 005F 000D",  // '_' and Enter, both with scan code 0
                         "exit 0 C:\\WORK\\TKBATCH.EXE",
                         "exec 0 C:\\WORK tkbatch scandisk",
                         "exec 0 C:\\WORK @ cls",
                         "text C:\\WORK",  // cd with an empty dir shows the folder
                         "exec 0 C:\\WORK @ cd",
                         "run C:\\WINDOWS\\COMMAND\\SCANDISK.EXE",
                         "text ScanDisk /autofix/mono/nosave",
                         "exit 0 C:\\WINDOWS\\COMMAND\\SCANDISK.EXE",
                         "exec 0 C:\\WORK @  scandisk /autofix/mono/nosave",
                         "exec 0 C:\\WORK @ cd C:\\WORK",
                         "exec 0 C:\\WORK _",
                     }))
      << joined(r.lines);
  EXPECT_EQ(batch_file(),
            "@ cls \r\n"
            "@ cd \r\n"
            "@  scandisk /autofix/mono/nosave\r\n"
            "@ cd C:\\WORK\r\n"
            "@  ");
  EXPECT_EQ(attributes("C:\\WORK\\_.BAT"), pc::FA_HIDDEN);
}

TEST_F(BatchRun, ReplacesAHiddenSystemBatchFileAndWritesTextsUnchanged) {
  kpc_test::write_file(c_ / "WORK" / "_.BAT", std::string(300, 'x'));
  set_attributes("C:\\WORK\\_.BAT", pc::FA_HIDDEN | pc::FA_SYSTEM | pc::FA_ARCH);
  auto r = run("full");
  EXPECT_EQ(r.status, 0) << joined(r.lines);
  EXPECT_EQ(batch_file(),
            "@ cls \r\n"
            "@ cd C:\\TOOLS\r\n"
            "@  echo 100% done\r\n"
            "@ cd C:\\WORK\r\n"
            "@  echo after");
  EXPECT_EQ(attributes("C:\\WORK\\_.BAT"), pc::FA_HIDDEN);
  // The command runs in dir, the after text back in the folder of the call.
  const std::string out = joined(r.lines);
  EXPECT_NE(out.find("exec 0 C:\\WORK @ cd C:\\TOOLS\n"), std::string::npos) << out;
  EXPECT_NE(out.find("exec 0 C:\\TOOLS @ cd C:\\WORK\ntext after\nexec 0 C:\\WORK @  echo after\n"
                     "exec 0 C:\\WORK _\n"),
            std::string::npos)
      << out;
}

// A full disk refuses _.bat at once; one that fills up part-way takes its
// first two lines (15 bytes) and not the third: either way no _.bat is left.
TEST_F(BatchRun, FullDiskReturnsZeroWithGraphicsOnAndNoKeys) {
  const std::vector<std::string> cases[] = {{"--disk-full"}, {"--disk-free", "20"}};
  for (const auto& options : cases) {
    SCOPED_TRACE(options.front());
    auto r = run("scandisk", options);
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "run C:\\WORK\\TKBATCH.EXE",
                           "text exit_and_run 0, graphics on, 0 keys",
                           "text ring empty",
                           "exit 0 C:\\WORK\\TKBATCH.EXE",
                           "exec 0 C:\\WORK tkbatch scandisk",
                       }))
        << joined(r.lines);
    EXPECT_FALSE(batch_file_there());
  }
}

// In-process: a refusal returns, so it can be watched from here.
class BatchRefusal : public tk_test::GraphicsMachine {};

TEST_F(BatchRefusal, ReadOnlyBatchFileIsLeftAsItIs) {
  write_file("_.BAT", "old");
  pc::Machine& m = pc::machine();
  ASSERT_EQ(m.fs.set_attr("C:\\_.BAT", pc::FA_RDONLY), 0);
  ASSERT_EQ(init_graphics(0), 1);
  EXPECT_EQ(exit_and_run("after", "C:\\", "scandisk"), 0);
  EXPECT_EQ(m.bda.ring_count(), 0);
  EXPECT_EQ(m.vga.kind(), pc::Vga::Kind::Planar16);
  EXPECT_EQ(pc::getmaxx(), 639);
  std::ifstream in(drive() / "_.BAT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  std::uint8_t attr = 0;
  ASSERT_EQ(m.fs.get_attr("C:\\_.BAT", attr), 0);
  EXPECT_EQ(attr, pc::FA_RDONLY);
}

TEST_F(BatchRefusal, FolderThatCannotBeWrittenTo) {
  ASSERT_EQ(pc::machine().fs.make_dir("C:\\_.BAT"), 0);  // a folder in the way
  EXPECT_EQ(exit_and_run("", "", "scandisk"), 0);
  EXPECT_EQ(pc::machine().bda.ring_count(), 0);
}

}  // namespace
