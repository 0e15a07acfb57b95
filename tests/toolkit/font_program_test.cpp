// The font module in a DOS program started by the runner: the load from the
// current folder before the main routine, font_open of the install folder,
// and the font block given back when the program ends (the run lists no XMS
// block left allocated).
#include <gtest/gtest.h>

#include "../platform/runner_helpers.h"

namespace {

using kpc_test::joined;
using kpc_test::run_pc;
using kpc_test::TempDir;

TEST(FontProgram, StartsFromTheCurrentFolderOpensTheInstallFolderAndGivesTheBlockBack) {
  struct Case {
    const char* what;
    bool font_in_root;
    const char* xms_kb;
    const char* start;
    const char* open;
  };
  const Case cases[] = {
      {"font in both folders", true, "15360", "start source 0 cache 0 status 0", "open source 0 status 0"},
      {"font in the install folder only", false, "15360", "start source 2 cache 1 status 2",
       "open source 0 status 0"},
      {"too little XMS", true, "250", "start source 2 cache 1 status 1", "open source 2 status 1"},
      {"no XMS driver", true, "0", "start source 2 cache 1 status 1", "open source 2 status 1"},
  };
  const std::string font = kpc_test::read_file(KPC_FONT_FILE);
  ASSERT_EQ(font.size(), 249664u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    auto drive = tmp.path() / "c";
    kpc_test::write_file(drive / "TKFFONT.EXE", pc::program_marker("tkf_font"));
    kpc_test::write_file(drive / "KOBATRE" / "clib16j.dot", font);
    if (c.font_in_root) kpc_test::write_file(drive / "clib16j.dot", font);
    auto r = run_pc({"dos", "--drive", "C=" + drive.string(), "--xms", c.xms_kb, "tkffont"});
    EXPECT_EQ(r.status, 0) << joined(r.lines);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"run C:\\TKFFONT.EXE", std::string("text ") + c.start,
                                                 std::string("text ") + c.open, "exit 0 C:\\TKFFONT.EXE",
                                                 "exec 0 C:\\ tkffont"}))
        << joined(r.lines);
  }
}

}  // namespace
