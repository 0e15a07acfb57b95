// The run time's seam: streams in text and binary mode, standard output, the
// handle calls with doserrno, find-first/find-next, environment and system.
#include "platform/dos.h"
#include "tests/platform/dos_test_drive.h"

namespace pc::testing {
namespace {

using DosSeam = DosDrive;

// Follows one file through translation on the way out, then reads another back in text mode and
// once more in binary, so the counts differ between what the program passes and what the disk
// holds.
TEST_F(DosSeam, TextModeWritesCrLfAndReadsItBack) {
  Stream* s = pc::fopen("C:\\_.BAT", "w");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(pc::fputs("@echo off\n", s), 0);
  // The result counts characters before translation: 14 for the command plus one newline makes 15,
  // though 16 bytes reach the file.
  EXPECT_EQ(pc::fprintf(s, "@cd %s\n", "c:\\kobatre"), 15);
  EXPECT_EQ(pc::fputc('\n', s), '\n');
  EXPECT_EQ(pc::fwrite("a\nb", 1, 3, s), 3u);
  // Adds up as 11 + 16 + 2 + 4: two lines with their CR LF, the lone newline, and a, CR, LF, b.
  EXPECT_EQ(pc::ftell(s), 33);  // bytes of the file, CR included
  ASSERT_EQ(pc::fclose(s), 0);
  EXPECT_EQ(host_read("_.BAT"), "@echo off\r\n@cd c:\\kobatre\r\n\r\na\r\nb");

  // The literal is split after \x1A because the a and f of "after" would otherwise be read as more
  // hex digits. The length 22 is 5 + 11 bytes of lines, the Ctrl+Z and 5 bytes behind it.
  host_file("IN.TXT", std::string("one\r\ntwo\rthree\r\n\x1A" "after", 22));
  s = pc::fopen("C:\\IN.TXT", "rt");
  ASSERT_NE(s, nullptr);
  char line[64];
  ASSERT_NE(pc::fgets(line, sizeof line, s), nullptr);
  EXPECT_STREQ(line, "one\n");
  ASSERT_NE(pc::fgets(line, sizeof line, s), nullptr);
  EXPECT_STREQ(line, "two\rthree\n");  // a lone CR stays
  EXPECT_EQ(pc::fgets(line, sizeof line, s), nullptr);  // Ctrl+Z ends the text
  EXPECT_TRUE(pc::feof(s));
  // The position stays on the Ctrl+Z at offset 16 and does not move past it.
  EXPECT_EQ(pc::ftell(s), 16);
  // Seeking clears the end-of-file state, so the whole text can be read again.
  ASSERT_EQ(pc::fseek(s, 0, 0), 0);
  EXPECT_FALSE(pc::feof(s));
  char all[32];
  // The 16 bytes before the Ctrl+Z lose two CRs, which leaves 14.
  EXPECT_EQ(pc::fread(all, 1, sizeof all, s), 14u);
  EXPECT_EQ(std::string(all, 14), "one\ntwo\rthree\n");
  pc::fclose(s);

  // Binary mode passes everything.
  s = pc::fopen("C:\\IN.TXT", "rb");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(pc::fread(all, 1, sizeof all, s), 22u);
  EXPECT_TRUE(pc::feof(s));
  pc::fclose(s);
}

TEST_F(DosSeam, OpenModes) {
  host_file("MSDOS.SYS", "[Options]\r\n");
  // Append in text mode, as the installer extends MSDOS.SYS.
  Stream* s = pc::fopen("c:\\msdos.sys", "a");
  ASSERT_NE(s, nullptr);
  pc::fseek(s, 0, 0);  // appending writes at the end wherever the position is
  pc::fputs("bootdelay=0\n", s);
  pc::fclose(s);
  EXPECT_EQ(host_read("MSDOS.SYS"), "[Options]\r\nbootdelay=0\r\n");

  // Binary mode keeps both newlines as single bytes. The seek between writing and reading is
  // required on an update stream.
  s = pc::fopen("C:\\NEW.CAC", "wb+");
  ASSERT_NE(s, nullptr);
  pc::fwrite("\n\n", 1, 2, s);
  pc::fseek(s, 0, 0);
  EXPECT_EQ(pc::fgetc(s), '\n');
  pc::fclose(s);
  EXPECT_EQ(host_read("NEW.CAC"), "\n\n");

  struct Case {
    const char* path;
    const char* mode;
    int err;
  } cases[] = {
      {"C:\\MISSING.TXT", "r", dos::kFileNotFound},
      {"C:\\MISSING.TXT", "r+", dos::kFileNotFound},
      {"C:\\RO.TXT", "w", dos::kAccessDenied},
      {"C:\\RO.TXT", "a", dos::kAccessDenied},
      {"C:\\RO.TXT", "r+b", dos::kAccessDenied},
      {"C:\\NOSUCH\\X.TXT", "w", dos::kPathNotFound},
      {"C:\\MSDOS.SYS", "x", 0x0C},
      {"C:\\MSDOS.SYS", "rq", 0x0C},
  };
  // The file has to be written before it is made read-only. The loop's "w" case must fail without
  // truncating it, which the check for "keep" proves.
  host_file("RO.TXT", "keep");
  ASSERT_EQ(fs().set_attr("C:\\RO.TXT", FA_RDONLY), dos::kOk);
  for (const Case& c : cases) {
    EXPECT_EQ(pc::fopen(c.path, c.mode), nullptr) << c.path << " " << c.mode;
    EXPECT_EQ(pc::doserrno(), c.err) << c.path << " " << c.mode;
  }
  EXPECT_EQ(host_read("RO.TXT"), "keep");
  s = pc::fopen("C:\\RO.TXT", "r");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(pc::fputc('x', s), -1);  // a read stream does not write
  pc::fclose(s);
  EXPECT_EQ(pc::fclose(s), -1);  // nor does a closed one close again
}

TEST_F(DosSeam, StandardOutputBecomesTextEvents) {
  machine().transcript.capture(true);
  machine().transcript.clear_captured();
  // The count is in GB2312 bytes: digit, blank, three characters of two bytes each and the newline
  // make 9. The transcript holds the same text as UTF-8.
  EXPECT_EQ(pc::printf("%d 个系统\n", 3), 9);
  pc::puts("line");
  pc::putchar('x');
  // The final x has no newline after it, so the flush is what turns it into an event.
  machine().flush_screen_text();
  machine().transcript.capture(false);
  EXPECT_EQ(machine().transcript.captured(),
            (std::vector<std::string>{u8(u8"text 3 个系统"), "text line", "text x"}));

  // Sent to a file, it is text mode: CR LF.
  machine().stdout_target.kind = StdoutTarget::Kind::File;
  machine().stdout_target.path = "C:\\OUT.TXT";
  ASSERT_EQ(dos_put("C:\\OUT.TXT", ""), dos::kOk);
  pc::printf("a\nb\n");
  // The host sees the bytes straight after printf, with no close in between.
  EXPECT_EQ(host_read("OUT.TXT"), "a\r\nb\r\n");
}

TEST_F(DosSeam, HandleCallsReportDosErrors) {
  EXPECT_EQ(pc::dos_open("C:\\NONE.TXT", pc::O_RDONLY), -1);
  EXPECT_EQ(pc::doserrno(), dos::kFileNotFound);
  int h = pc::dos_creat("C:\\HIVE.DAT", FA_HIDDEN);
  // Handles 0 to 4 are the standard DOS devices, so the first one for a file is 5 or higher.
  ASSERT_GE(h, 5);
  EXPECT_EQ(pc::dos_write(h, "abc", 3), 3);
  EXPECT_EQ(pc::dos_lseek(h, 1, 0), 1);
  char c;
  EXPECT_EQ(pc::dos_read(h, &c, 1), 1);
  EXPECT_EQ(c, 'b');
  EXPECT_EQ(pc::dos_close(h), 0);
  EXPECT_EQ(pc::dos_close(h), -1);
  EXPECT_EQ(pc::doserrno(), dos::kInvalidHandle);

  unsigned a = 0;
  EXPECT_EQ(pc::_dos_getfileattr("C:\\HIVE.DAT", &a), 0);
  // Creating a file adds the archive bit to the attributes asked for.
  EXPECT_EQ(a, unsigned(FA_HIDDEN | FA_ARCH));
  // 7 is read-only, hidden and system. It replaces the whole set, so the archive bit is gone when
  // _chmod reads it back.
  EXPECT_EQ(pc::_dos_setfileattr("C:\\HIVE.DAT", 7), 0);
  EXPECT_EQ(pc::_chmod("C:\\HIVE.DAT", 0), 7);
  // With 1 as the second argument _chmod sets the attributes. Clearing read-only here matters
  // because DOS refuses to delete a read-only file.
  EXPECT_EQ(pc::_chmod("C:\\HIVE.DAT", 1, 0), 0);
  // The _dos_ calls return the error code itself, while the others return -1 and leave the code in
  // doserrno.
  EXPECT_EQ(pc::_dos_getfileattr("C:\\NONE", &a), dos::kFileNotFound);
  EXPECT_EQ(pc::rename("C:\\HIVE.DAT", "C:\\HIVE2.DAT"), 0);
  EXPECT_EQ(pc::unlink("C:\\HIVE.DAT"), -1);
  EXPECT_EQ(pc::doserrno(), dos::kFileNotFound);
  EXPECT_EQ(pc::remove("C:\\HIVE2.DAT"), 0);
  EXPECT_EQ(pc::dos_open(nullptr, pc::O_RDONLY), -1);
  EXPECT_EQ(pc::rename(nullptr, nullptr), -1);
}

TEST_F(DosSeam, FoldersDrivesAndFind) {
  ASSERT_EQ(pc::mkdir("C:\\KOBATRE"), 0);
  ASSERT_EQ(pc::chdir("kobatre"), 0);
  char buf[80];
  ASSERT_NE(pc::getcwd(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "C:\\KOBATRE");
  EXPECT_EQ(pc::getcwd(buf, 5), nullptr);  // too small
  // Drives count from 0 for A:, so C: is 2.
  EXPECT_EQ(pc::getdisk(), 2);
  // The return value does not show a failed switch; only asking getdisk afterwards does.
  EXPECT_EQ(pc::setdisk(25), 5);  // no Z:, still on C:
  EXPECT_EQ(pc::getdisk(), 2);
  EXPECT_EQ(pc::rmdir("C:\\KOBATRE"), -1);
  EXPECT_EQ(pc::doserrno(), dos::kCurrentDirectory);

  for (const char* n : {"C:\\KOBATRE\\A.TXT", "C:\\KOBATRE\\B.TXT", "C:\\KOBATRE\\C.TXT"})
    ASSERT_EQ(dos_put(n, "12345"), dos::kOk);
  ffblk f;
  std::vector<std::string> names;
  // The pattern has no path, so it searches KOBATRE, the current folder. The search that runs out
  // ends the loop and leaves its code in doserrno.
  for (int r = pc::findfirst("*.TXT", &f, 0); r == 0; r = pc::findnext(&f)) {
    names.push_back(f.ff_name);
    EXPECT_EQ(f.ff_fsize, 5u);
    EXPECT_EQ(f.ff_attrib, FA_ARCH);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
  EXPECT_EQ(pc::doserrno(), dos::kNoMoreFiles);
  // Two searches at once do not disturb each other.
  ffblk g;
  // Mask 0 leaves folders out, so the first match is A.TXT and the next one is B.TXT, even after
  // the search through g has started.
  ASSERT_EQ(pc::findfirst("C:\\KOBATRE\\*.*", &f, 0), 0);
  // FA_DIREC lets folders match as well. KOBATRE is the only entry in the root, so the next call
  // on g finds nothing.
  ASSERT_EQ(pc::findfirst("C:\\*.*", &g, FA_DIREC), 0);
  EXPECT_STREQ(g.ff_name, "KOBATRE");
  EXPECT_EQ(g.ff_attrib, FA_DIREC);
  ASSERT_EQ(pc::findnext(&f), 0);
  EXPECT_STREQ(f.ff_name, "B.TXT");
  EXPECT_EQ(pc::findnext(&g), -1);
  EXPECT_EQ(pc::findfirst("C:\\*.DAT", &f, 0), -1);
  EXPECT_EQ(pc::doserrno(), dos::kNoMoreFiles);
}

TEST_F(DosSeam, EnvironmentAndSystem) {
  EXPECT_EQ(pc::getenv("COMSPEC"), nullptr);
  EXPECT_EQ(pc::system("dir"), -1);  // no interpreter named
  // A null command asks whether an interpreter is available: 0 here, 1 once COMMAND.COM is a real
  // file.
  EXPECT_EQ(pc::system(nullptr), 0);
  machine().env.set("COMSPEC", "C:\\WINDOWS\\COMMAND.COM");
  // The lookup ignores the case of the name.
  ASSERT_NE(pc::getenv("comspec"), nullptr);
  EXPECT_STREQ(pc::getenv("comspec"), "C:\\WINDOWS\\COMMAND.COM");
  EXPECT_EQ(pc::system("dir"), -1);  // named, but not on the drive
  host_dir("WINDOWS/COMMAND.COM");
  EXPECT_EQ(pc::system("dir"), -1);  // a folder is no interpreter
  // Removes just the folder called COMMAND.COM; a file of that name could not be written while it
  // stands. Its parent WINDOWS stays for the next line.
  std::filesystem::remove(host("WINDOWS/COMMAND.COM"));
  host_file("WINDOWS/COMMAND.COM", "shell");
  EXPECT_EQ(pc::system(nullptr), 1);
}

}  // namespace
}  // namespace pc::testing
