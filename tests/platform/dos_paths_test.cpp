// Drives, current folders, relative paths, folders and renames.
#include "tests/platform/dos_test_drive.h"

namespace pc::testing {
namespace {

// Adds a small tree with a long folder name in it to the drive from the base SetUp, which has to
// run first. Start Menu is the folder that answers as STARTM~1 in the tests.
class DosPaths : public DosDrive {
 protected:
  void SetUp() override {
    DosDrive::SetUp();
    host_dir(u8(u8"WINDOWS/Start Menu/Programs"));
    host_dir("KOBATRE");
    host_file("WINDOWS/WIN.INI", "ini");
  }
};

TEST_F(DosPaths, RelativePathsFollowTheCurrentFolderOfEachDrive) {
  EXPECT_EQ(fs().current_dir(), "C:\\");
  ASSERT_EQ(fs().change_dir("windows"), dos::kOk);
  EXPECT_EQ(fs().current_dir(), "C:\\WINDOWS");
  // The "." piece is dropped, and the long name is accepted but reported by its alias.
  ASSERT_EQ(fs().change_dir("Start Menu\\.\\Programs"), dos::kOk);
  EXPECT_EQ(fs().current_dir('c'), "C:\\WINDOWS\\STARTM~1\\PROGRAMS");
  struct Case {
    const char* path;
    const char* full;
  } cases[] = {
      {"..\\..\\win.ini", "C:\\WINDOWS\\WIN.INI"},
      {"\\KOBATRE\\NEW.TXT", "C:\\KOBATRE\\NEW.TXT"},
      {"C:..\\..\\..\\kobatre", "C:\\KOBATRE"},
      {"C:/windows/win.ini", "C:\\WINDOWS\\WIN.INI"},
      {".", "C:\\WINDOWS\\STARTM~1\\PROGRAMS"},
      {"..", "C:\\WINDOWS\\STARTM~1"},
      {"c:\\", "C:\\"},
  };
  // From C:\WINDOWS\STARTM~1\PROGRAMS, two ".." lead to C:\WINDOWS and three to the root. "C:.."
  // has no backslash after the colon, so it starts from the current folder of C and not from its
  // root. Slashes work as backslashes, and NEW.TXT need not exist.
  for (const Case& c : cases) EXPECT_EQ(fs().full_path(c.path), c.full) << c.path;

  // Another drive keeps its own current folder; chdir there does not switch.
  std::string d_root = make_temp_dir();
  ASSERT_TRUE(fs().map_drive('D', d_root));
  std::filesystem::create_directories(d_root + "/SETUP");
  ASSERT_EQ(fs().change_dir("D:\\SETUP"), dos::kOk);
  EXPECT_EQ(fs().current_drive(), 'C');
  EXPECT_EQ(fs().current_dir('D'), "D:\\SETUP");
  ASSERT_EQ(fs().set_current_drive('d'), dos::kOk);
  EXPECT_EQ(fs().full_path("x.txt"), "D:\\SETUP\\X.TXT");
  // With D current, a bare "C:" prefix still uses the folder C was left in. The result is only a
  // name: WIN.INI lies in C:\WINDOWS, not there.
  EXPECT_EQ(fs().full_path("C:win.ini"), "C:\\WINDOWS\\STARTM~1\\PROGRAMS\\WIN.INI");
}

TEST_F(DosPaths, BadPathsGiveTheirDosErrors) {
  struct Case {
    const char* path;
    int err;
  } cases[] = {
      {"C:\\NOSUCH\\FILE.TXT", dos::kPathNotFound},
      {"C:\\WINDOWS\\WIN.INI\\X", dos::kPathNotFound},  // a file is no folder
      {"C:\\..", dos::kPathNotFound},
      {"Q:\\X", dos::kInvalidDrive},
      {"", dos::kPathNotFound},
  };
  for (const Case& c : cases) {
    int err = -1;
    // On failure full_path returns an empty string and puts the reason in err; change_dir must
    // give the same code. Going above the root is an error and does not stop at the root.
    EXPECT_EQ(fs().full_path(c.path, &err), "") << c.path;
    EXPECT_EQ(err, c.err) << c.path;
    EXPECT_EQ(fs().change_dir(c.path), c.err) << c.path;
  }
  int h = -1;
  // Only the last piece is missing here, which gives kFileNotFound; a missing folder on the way
  // gives kPathNotFound.
  EXPECT_EQ(fs().open("C:\\WINDOWS\\NOSUCH.INI", dos::Access::Read, h), dos::kFileNotFound);
  EXPECT_EQ(fs().change_dir("C:\\WINDOWS\\WIN.INI"), dos::kPathNotFound);
  EXPECT_EQ(fs().set_current_drive('Q'), dos::kInvalidDrive);
  EXPECT_EQ(fs().current_drive(), 'C');
}

TEST_F(DosPaths, FloppyStates) {
  std::string a_root = make_temp_dir();
  ASSERT_TRUE(fs().map_drive('A', a_root));
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read through DOS.
  std::ofstream(a_root + "/DISK.TXT") << "floppy";
  EXPECT_EQ(dos_get("A:\\DISK.TXT"), "floppy");
  fs().set_drive_state('A', dos::DriveState::NotReady);
  int h = -1;
  EXPECT_EQ(fs().open("A:\\DISK.TXT", dos::Access::Read, h), dos::kNotReady);
  std::vector<dos::DirEntry> found;
  EXPECT_EQ(fs().find("A:\\*.*", 0, found), dos::kNotReady);
  fs().set_drive_state('A', dos::DriveState::Flaky);  // only a disk verify notices
  EXPECT_EQ(dos_get("A:\\DISK.TXT"), "floppy");
  EXPECT_EQ(fs().drive_state('B'), dos::DriveState::Absent);
  // An absent drive gives kInvalidDrive, where a mapped one without a ready disk gives kNotReady.
  EXPECT_EQ(fs().open("B:\\X", dos::Access::Read, h), dos::kInvalidDrive);
}

TEST_F(DosPaths, RemoveDirRules) {
  ASSERT_EQ(fs().make_dir("C:\\KOBATRE\\EMPTY"), dos::kOk);
  EXPECT_EQ(fs().make_dir("C:\\KOBATRE\\EMPTY"), dos::kAccessDenied);  // exists
  EXPECT_EQ(fs().make_dir("C:\\NOSUCH\\SUB"), dos::kPathNotFound);
  EXPECT_EQ(fs().remove_dir("C:\\WINDOWS"), dos::kAccessDenied);       // not empty
  EXPECT_EQ(fs().remove_dir("C:\\WINDOWS\\WIN.INI"), dos::kPathNotFound);  // a file
  ASSERT_EQ(fs().change_dir("C:\\KOBATRE\\EMPTY"), dos::kOk);
  EXPECT_EQ(fs().remove_dir("C:\\KOBATRE\\EMPTY"), dos::kCurrentDirectory);
  // EMPTY cannot be removed while it is the current folder, so step out first.
  ASSERT_EQ(fs().change_dir(".."), dos::kOk);
  ASSERT_EQ(fs().set_attr("EMPTY", FA_HIDDEN | FA_RDONLY), dos::kOk);
  // Hidden and read-only bits do not protect a folder from removal, though read-only does protect
  // a file from deletion.
  EXPECT_EQ(fs().remove_dir("EMPTY"), dos::kOk);
  EXPECT_FALSE(host_exists("KOBATRE/EMPTY"));
  // What DOS cannot see still keeps a folder.
  ASSERT_EQ(fs().change_dir("\\"), dos::kOk);
  host_file(u8(u8"KOBATRE/한.txt"));
  // The current folder was moved to the root first, so this refusal can only come from the file
  // left inside.
  EXPECT_EQ(fs().remove_dir("C:\\KOBATRE"), dos::kAccessDenied);
}

TEST_F(DosPaths, RenameRules) {
  host_file("KOBATRE/A.TXT", "a");
  host_file("KOBATRE/B.TXT", "b");
  std::string d_root = make_temp_dir();
  ASSERT_TRUE(fs().map_drive('D', d_root));
  struct Case {
    const char* from;
    const char* to;
    int err;
  } cases[] = {
      {"C:\\KOBATRE\\A.TXT", "C:\\KOBATRE\\B.TXT", dos::kAccessDenied},  // exists
      {"C:\\KOBATRE\\A.TXT", "C:\\KOBATRE\\a.txt", dos::kAccessDenied},  // itself
      {"C:\\KOBATRE\\A.TXT", "D:\\A.TXT", dos::kNotSameDevice},
      {"C:\\KOBATRE\\NONE.TXT", "C:\\KOBATRE\\C.TXT", dos::kFileNotFound},
      {"C:\\KOBATRE\\A.TXT", "C:\\NOSUCH\\A.TXT", dos::kPathNotFound},
      {"C:\\KOBATRE", "C:\\WINDOWS\\KOBATRE", dos::kAccessDenied},  // folders stay put
  };
  // Every row must fail, since later rows need A.TXT where it is. A change of case alone is
  // refused because the target already exists, and a folder may not move under another one
  // although a file may.
  for (const Case& c : cases) EXPECT_EQ(fs().rename(c.from, c.to), c.err) << c.from << " -> " << c.to;
  EXPECT_EQ(host_read("KOBATRE/A.TXT"), "a");

  // Files move within the drive; folders are renamed where they are.
  ASSERT_EQ(fs().rename("C:\\KOBATRE\\A.TXT", "C:\\WINDOWS\\MOVED.TXT"), dos::kOk);
  EXPECT_EQ(host_read("WINDOWS/MOVED.TXT"), "a");
  EXPECT_FALSE(host_exists("KOBATRE/A.TXT"));
  // The new name is stored in upper case, and the files inside come along.
  ASSERT_EQ(fs().rename("C:\\KOBATRE", "C:\\kobatre2"), dos::kOk);
  EXPECT_EQ(host_read("KOBATRE2/B.TXT"), "b");
  // Not the current folder, nor one that holds it.
  ASSERT_EQ(fs().change_dir("C:\\WINDOWS\\STARTM~1"), dos::kOk);
  // C:\WIN does not exist, so the refusal comes from the current folder lying inside C:\WINDOWS;
  // its path would otherwise name a folder that is gone.
  EXPECT_EQ(fs().rename("C:\\WINDOWS", "C:\\WIN"), dos::kAccessDenied);
}

}  // namespace
}  // namespace pc::testing
