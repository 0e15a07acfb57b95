// Attributes kept in the side table and enforced as DOS enforces them.
#include "tests/platform/dos_test_drive.h"

namespace pc::testing {
namespace {

using DosAttributes = DosDrive;

// A file with no attributes set reads as archive. Once set_attr stores 0, the file reads 0 and
// doesn't fall back to archive, so "set to nothing" and "never set" are different states. The
// lower-case name in the last check must reach the same stored value.
TEST_F(DosAttributes, DefaultsAreArchiveForFilesAndFolderForFolders) {
  host_file("PLAIN.TXT");
  host_dir("SUB");
  EXPECT_EQ(attr("C:\\PLAIN.TXT"), FA_ARCH);
  EXPECT_EQ(attr("C:\\SUB"), FA_DIREC);
  ASSERT_EQ(fs().set_attr("C:\\PLAIN.TXT", 0), dos::kOk);
  EXPECT_EQ(attr("C:\\plain.txt"), 0);
}

// The refused operations run one after another on a single file. Each refusal has to come before
// anything changes, or the next operation would meet a missing, renamed or emptied file and fail
// for another reason.
TEST_F(DosAttributes, ReadOnlyFileRefusesEveryChange) {
  ASSERT_EQ(dos_put("C:\\VUDSYS3", "stored"), dos::kOk);
  ASSERT_EQ(fs().set_attr("C:\\VUDSYS3", FA_RDONLY | FA_HIDDEN | FA_SYSTEM), dos::kOk);
  struct Op {
    const char* what;
    int (*run)(dos::FileSystem&);
  } ops[] = {
      {"rename", [](dos::FileSystem& f) { return f.rename("C:\\VUDSYS3", "C:\\OTHER"); }},
      {"delete", [](dos::FileSystem& f) { return f.remove_file("C:\\VUDSYS3"); }},
      {"open write", [](dos::FileSystem& f) { int h; return f.open("C:\\VUDSYS3", dos::Access::Write, h); }},
      {"open rw", [](dos::FileSystem& f) { int h; return f.open("C:\\VUDSYS3", dos::Access::ReadWrite, h); }},
      {"create", [](dos::FileSystem& f) { int h; return f.create("C:\\VUDSYS3", 0, h); }},
  };
  // The lambdas give calls with different parameters one shape, so a single loop can run them all.
  // The content and attributes checked afterwards show that create did not truncate before
  // refusing.
  for (const Op& op : ops) EXPECT_EQ(op.run(fs()), dos::kAccessDenied) << op.what;
  EXPECT_EQ(host_read("VUDSYS3"), "stored");
  EXPECT_EQ(dos_get("C:\\VUDSYS3"), "stored");  // reading is fine
  EXPECT_EQ(attr("C:\\VUDSYS3"), FA_RDONLY | FA_HIDDEN | FA_SYSTEM);
  // Clearing the attributes first lets the rename through, attributes kept.
  ASSERT_EQ(fs().set_attr("C:\\VUDSYS3", FA_HIDDEN), dos::kOk);
  // FA_HIDDEN is still set here and the rename passes, so it was the read-only bit that blocked
  // it.
  ASSERT_EQ(fs().rename("C:\\VUDSYS3", "C:\\VUDSYS4"), dos::kOk);
  EXPECT_EQ(attr("C:\\VUDSYS4"), FA_HIDDEN);
}

TEST_F(DosAttributes, CreateOverHiddenOrSystemTruncatesAndSetsNewAttributes) {
  // The combined value needs its cast: | on two bytes gives an int, and a braced list in a
  // range-for must hold a single type.
  for (std::uint8_t old : {FA_HIDDEN, FA_SYSTEM, std::uint8_t(FA_HIDDEN | FA_SYSTEM)}) {
    ASSERT_EQ(dos_put("C:\\_.BAT", "old content"), dos::kOk);
    ASSERT_EQ(fs().set_attr("C:\\_.BAT", old), dos::kOk);
    // The lower-case name has to meet the existing _.BAT. "new" is shorter than "old content", so
    // any bytes left over from the old file would show in the host read.
    ASSERT_EQ(dos_put("C:\\_.bat", "new", FA_HIDDEN), dos::kOk) << int(old);
    EXPECT_EQ(host_read("_.BAT"), "new");
    // Create replaces the old bits and doesn't merge them: a file that was FA_SYSTEM ends as
    // FA_HIDDEN | FA_ARCH, with archive added by the create itself.
    EXPECT_EQ(attr("C:\\_.BAT"), FA_HIDDEN | FA_ARCH);
  }
  // A file created read-only still writes through the handle that made it.
  ASSERT_EQ(dos_put("C:\\RO.TXT", "written", FA_RDONLY), dos::kOk);
  EXPECT_EQ(host_read("RO.TXT"), "written");
  EXPECT_EQ(attr("C:\\RO.TXT"), FA_RDONLY | FA_ARCH);
}

TEST_F(DosAttributes, FoldersTakeFilesWhateverTheirBitsButDoNotOpen) {
  ASSERT_EQ(fs().make_dir("C:\\KOBATRE"), dos::kOk);
  // On a folder the read-only bit doesn't stop new entries inside it, as the file and subfolder
  // made below show. FA_DIREC isn't passed here, yet it is still reported.
  ASSERT_EQ(fs().set_attr("C:\\KOBATRE", FA_RDONLY | FA_HIDDEN), dos::kOk);
  EXPECT_EQ(attr("C:\\KOBATRE"), FA_DIREC | FA_RDONLY | FA_HIDDEN);
  ASSERT_EQ(dos_put("C:\\KOBATRE\\WIN_STR", "list"), dos::kOk);
  EXPECT_EQ(fs().make_dir("C:\\KOBATRE\\SUB"), dos::kOk);
  int h = -1;
  EXPECT_EQ(fs().open("C:\\KOBATRE", dos::Access::Read, h), dos::kAccessDenied);
  EXPECT_EQ(fs().create("C:\\KOBATRE", 0, h), dos::kAccessDenied);
  EXPECT_EQ(fs().remove_file("C:\\KOBATRE"), dos::kAccessDenied);
  // A refused open or create leaves the caller's handle variable as it was.
  EXPECT_EQ(h, -1);
}

TEST_F(DosAttributes, SetAttrRefusesFolderAndLabelBitsOnFiles) {
  host_file("F.TXT");
  host_dir("D");
  struct Case {
    const char* path;
    std::uint8_t set;
    int err;
    std::uint8_t after;
  } cases[] = {
      {"C:\\F.TXT", FA_DIREC, dos::kAccessDenied, FA_ARCH},
      {"C:\\F.TXT", FA_LABEL | FA_ARCH, dos::kAccessDenied, FA_ARCH},
      {"C:\\F.TXT", 0x80, dos::kAccessDenied, FA_ARCH},
      {"C:\\F.TXT", FA_RDONLY | FA_HIDDEN | FA_SYSTEM, dos::kOk, FA_RDONLY | FA_HIDDEN | FA_SYSTEM},
      {"C:\\D", FA_HIDDEN, dos::kOk, FA_DIREC | FA_HIDDEN},  // folder bit kept
      {"C:\\D", 0, dos::kOk, FA_DIREC},
      {"C:\\D", FA_LABEL, dos::kAccessDenied, FA_DIREC},
  };
  // The rows share two entries and build on each other, so their order matters. FA_LABEL | FA_ARCH
  // is refused whole, without applying the archive half. Setting 0 on the folder clears the
  // FA_HIDDEN left by an earlier row.
  for (const Case& c : cases) {
    EXPECT_EQ(fs().set_attr(c.path, c.set), c.err) << c.path << " " << int(c.set);
    EXPECT_EQ(attr(c.path), c.after) << c.path << " " << int(c.set);
  }
  EXPECT_EQ(fs().set_attr("C:\\MISSING", 0), dos::kFileNotFound);
}

TEST_F(DosAttributes, FindShowsHiddenSystemAndFoldersOnlyWhenAsked) {
  ASSERT_EQ(dos_put("C:\\VUDUSER3", "u"), dos::kOk);
  ASSERT_EQ(dos_put("C:\\VUDSYS3", "s"), dos::kOk);
  ASSERT_EQ(dos_put("C:\\VUDWIN3", "w"), dos::kOk);
  ASSERT_EQ(dos_put("C:\\VUDRO", "r"), dos::kOk);
  ASSERT_EQ(fs().make_dir("C:\\VUDDIR"), dos::kOk);
  ASSERT_EQ(fs().make_dir("C:\\VUDHID"), dos::kOk);
  ASSERT_EQ(fs().set_attr("C:\\VUDSYS3", FA_HIDDEN), dos::kOk);
  ASSERT_EQ(fs().set_attr("C:\\VUDWIN3", FA_SYSTEM), dos::kOk);
  ASSERT_EQ(fs().set_attr("C:\\VUDRO", FA_RDONLY), dos::kOk);
  ASSERT_EQ(fs().set_attr("C:\\VUDHID", FA_HIDDEN), dos::kOk);
  struct Case {
    std::uint8_t mask;
    const char* names;
  } cases[] = {
      {0, "VUDRO VUDUSER3"},
      {FA_HIDDEN, "VUDRO VUDSYS3 VUDUSER3"},
      {FA_SYSTEM, "VUDRO VUDUSER3 VUDWIN3"},
      {FA_DIREC, "VUDDIR VUDRO VUDUSER3"},
      {FA_DIREC | FA_HIDDEN, "VUDDIR VUDHID VUDRO VUDSYS3 VUDUSER3"},
      {FA_RDONLY | FA_ARCH, "VUDRO VUDUSER3"},
  };
  // Hidden, system and folder bits in the mask add entries to the plain files, and an entry needs
  // all of its own such bits asked for: VUDHID is missing under FA_HIDDEN and under FA_DIREC, and
  // appears only with both. Read-only and archive bits filter nothing, so VUDRO shows even with
  // mask 0.
  for (const Case& c : cases) EXPECT_EQ(listing("c:\\vud*.*", c.mask), c.names) << int(c.mask);

  std::vector<dos::DirEntry> found;
  // An exact name is filtered by the mask like a pattern. Nothing matching in an existing folder
  // gives kNoMoreFiles, while a missing folder gives kPathNotFound.
  EXPECT_EQ(fs().find("C:\\VUDSYS3", 0, found), dos::kNoMoreFiles);
  ASSERT_EQ(fs().find("C:\\VUDSYS3", FA_HIDDEN, found), dos::kOk);
  EXPECT_EQ(found[0].attr, FA_HIDDEN);
  EXPECT_EQ(found[0].size, 1u);
  // A DOS date holds years since 1980 above bit 8, the month from bit 5 and the day below, so 1
  // January 1980 is 0 + 32 + 1 = 33.
  EXPECT_GT(found[0].date, (1 << 5) | 1);  // a real date, after 1 January 1980
  EXPECT_EQ(fs().find("C:\\NOSUCH\\*.*", 0, found), dos::kPathNotFound);
}

TEST_F(DosAttributes, TableFollowsRenameAndDelete) {
  ASSERT_EQ(fs().make_dir("C:\\WIN983"), dos::kOk);
  ASSERT_EQ(dos_put("C:\\WIN983\\USER.DAT", "hive"), dos::kOk);
  ASSERT_EQ(fs().set_attr("C:\\WIN983\\USER.DAT", FA_HIDDEN | FA_SYSTEM), dos::kOk);
  ASSERT_EQ(fs().set_attr("C:\\WIN983", FA_HIDDEN), dos::kOk);
  // Renaming a folder has to carry the attributes of what lies inside it as well as its own.
  ASSERT_EQ(fs().rename("C:\\WIN983", "C:\\WIN984"), dos::kOk);
  EXPECT_EQ(attr("C:\\WIN984"), FA_DIREC | FA_HIDDEN);
  EXPECT_EQ(attr("C:\\WIN984\\USER.DAT"), FA_HIDDEN | FA_SYSTEM);
  // A new file under the old name starts plain.
  ASSERT_EQ(fs().make_dir("C:\\WIN983"), dos::kOk);
  ASSERT_EQ(dos_put("C:\\WIN983\\USER.DAT", "new"), dos::kOk);
  EXPECT_EQ(attr("C:\\WIN983"), FA_DIREC);
  EXPECT_EQ(attr("C:\\WIN983\\USER.DAT"), FA_ARCH);
  // Deleted and made again: plain too.
  ASSERT_EQ(fs().remove_file("C:\\WIN984\\USER.DAT"), dos::kOk);
  // If the delete left the table entry behind, the new file would come back hidden and system.
  ASSERT_EQ(dos_put("C:\\WIN984\\USER.DAT", "again"), dos::kOk);
  EXPECT_EQ(attr("C:\\WIN984\\USER.DAT"), FA_ARCH);
}

}  // namespace
}  // namespace pc::testing
