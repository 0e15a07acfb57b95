#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/registry/hive.h"
#include "platform/registry/reg_script.h"
#include "platform/shell/programs.h"

namespace pc {
namespace {

using reg::Hive;
using reg::Root;

// Lines each ended with CR LF.
std::string crlf(std::initializer_list<const char*> lines) {
  // The last line gets its CR LF as well, and an empty string makes a blank line: {"REGEDIT4", ""}
  // becomes the heading and one blank line.
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

// Parses both texts, merges the script into the hive and returns the hive written out again. The
// checks are EXPECT because ASSERT cannot be used in a function that returns a value; after a
// failed parse the merge still runs, so the caller's comparison may fail as well.
std::string merged(Root root, const std::string& hive_text, const std::string& script_text) {
  Hive hive(root);
  std::string error;
  EXPECT_TRUE(hive.parse(hive_text, error)) << error;
  reg::Script script;
  EXPECT_TRUE(reg::parse_script(script_text, script, error)) << error;
  hive.merge(script);
  return hive.text();
}

// All three texts are whole files. The result is compared exactly, so blank lines, the order of
// keys and the case of letters are part of what is expected.
struct MergeCase {
  const char* what;
  std::string hive;
  std::string script;
  std::string expected;
};

TEST(HiveMerge, AppliesScriptsToHiveText) {
  // Backslashes are escaped twice here, once for C++ and once for the script: "C:\\\\x" in the
  // source is C:\\x in the file and C:\x as a value. Key lines take single backslashes in the
  // file, so they are doubled once. In the case on escapes, the text after the 0x1A byte is not
  // parsed, or its open bracket would be an error.
  const MergeCase cases[] = {
      {"a new key goes after the last key under its parent",
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\A]", "\"v\"=\"1\"", "",
             "[HKEY_CURRENT_USER\\Software\\A\\X]", "", "[HKEY_CURRENT_USER\\Control]", ""}),
       crlf({"REGEDIT4", "[HKEY_CURRENT_USER\\Software\\A\\New]", "\"n\"=\"2\""}),
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\A]", "\"v\"=\"1\"", "",
             "[HKEY_CURRENT_USER\\Software\\A\\X]", "", "[HKEY_CURRENT_USER\\Software\\A\\New]",
             "\"n\"=\"2\"", "", "[HKEY_CURRENT_USER\\Control]", ""})},
      {"a key with no listed parent goes at the end; an empty hive gets one",
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\Control]", ""}),
       crlf({"REGEDIT4", "[HKEY_CURRENT_USER\\Software\\New]"}),
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\Control]", "", "[HKEY_CURRENT_USER\\Software\\New]", ""})},
      {"an existing value changes in place, a new one goes at the end of its key",
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\K]", "\"a\"=\"1\"", "\"b\"=\"2\"", ""}),
       crlf({"REGEDIT4", "[HKEY_CURRENT_USER\\K]", "\"c\"=\"3\"", "\"a\"=\"9\""}),
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\K]", "\"a\"=\"9\"", "\"b\"=\"2\"", "\"c\"=\"3\"", ""})},
      {"keys and names match without case and keep the case first written",
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\Foo]", "\"Name\"=\"old\"", ""}),
       crlf({"REGEDIT4", "[hkey_current_user\\SOFTWARE\\foo]", "\"NAME\"=\"new\"", "[HKEY_CURRENT_USER\\SOFTWARE\\FOO\\Sub]"}),
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\Foo]", "\"Name\"=\"new\"", "",
             "[HKEY_CURRENT_USER\\SOFTWARE\\FOO\\Sub]", ""})},
      {"a value is deleted, a missing one is no fault",
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\K]", "\"a\"=\"1\"", "\"b\"=\"2\"", ""}),
       crlf({"REGEDIT4", "[HKEY_CURRENT_USER\\K]", "\"A\"=-", "\"zz\"=-"}),
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\K]", "\"b\"=\"2\"", ""})},
      {"a key is deleted with its subkeys but not a sibling sharing its prefix",
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\S\\A]", "", "[HKEY_CURRENT_USER\\S\\A\\X]", "",
             "[HKEY_CURRENT_USER\\S\\AB]", ""}),
       crlf({"REGEDIT4", "[-HKEY_CURRENT_USER\\s\\a]"}),
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\S\\AB]", ""})},
      {"a deleted key can be made again in the same script",
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\K]", "\"old\"=\"1\"", ""}),
       crlf({"REGEDIT4", "[-HKEY_CURRENT_USER\\K]", "[HKEY_CURRENT_USER\\K]", "\"new\"=\"2\""}),
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\K]", "\"new\"=\"2\"", ""})},
      {"escapes, the default value, dword and hex come out in one form",
       crlf({"REGEDIT4", ""}),
       "REGEDIT4\n\n; comment\n[HKEY_CURRENT_USER\\K]\n\"p\" = \"C:\\\\Program Files\\\\\\\"x\\\"\"\n"
       "@=\"dflt\"\n\"d\"=DWORD:1F\n\"h\"=hex:0A, ff,\\\n   00\n\x1a[garbage",
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\K]", "\"p\"=\"C:\\\\Program Files\\\\\\\"x\\\"\"",
             "@=\"dflt\"", "\"d\"=dword:0000001f", "\"h\"=hex:0a,ff,00", ""})},
      {"GB2312 bytes pass through in keys, names and values",
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\启动]", "\"名\"=\"甲\"", ""}),
       crlf({"REGEDIT4", "[HKEY_CURRENT_USER\\启动]", "\"名\"=\"C:\\\\VUDSTAR\\\\Programs\\\\启动\""}),
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\启动]", "\"名\"=\"C:\\\\VUDSTAR\\\\Programs\\\\启动\"", ""})},
      {"sections of the other root leave the hive alone",
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\K]", "\"a\"=\"1\"", ""}),
       crlf({"REGEDIT4", "[HKEY_LOCAL_MACHINE\\K]", "\"a\"=\"2\"", "[-HKEY_LOCAL_MACHINE\\K]"}),
       crlf({"REGEDIT4", "", "[HKEY_CURRENT_USER\\K]", "\"a\"=\"1\"", ""})},
  };
  // The hive is always that of the current user, which is why sections for HKEY_LOCAL_MACHINE have
  // to leave it unchanged.
  for (const MergeCase& c : cases) {
    EXPECT_EQ(merged(Root::CurrentUser, c.hive, c.script), c.expected) << c.what;
  }
}

TEST(HiveMerge, ValuesReadBackDecoded) {
  std::string text = merged(Root::LocalMachine, crlf({"REGEDIT4", ""}),
                            crlf({"REGEDIT4", "[HKEY_LOCAL_MACHINE\\Software\\V]",
                                  "\"ProgramFilesDir\"=\"D:\\\\My \\\"Apps\\\"\"", "@=\"启动\"",
                                  "\"n\"=dword:00000010"}));
  // Written in another case than the script's key, as the value name below is too, since lookups
  // ignore case.
  const std::string key = "hkey_local_machine\\SOFTWARE\\v";
  EXPECT_EQ(reg::hive_value(text, key, "programfilesdir"), "D:\\My \"Apps\"");
  // The empty name asks for the key's default value, written as @ in the text.
  EXPECT_EQ(reg::hive_value(text, key, ""), "启动");
  // A number comes back as its text with the dword: prefix, not converted.
  EXPECT_EQ(reg::hive_value(text, key, "n"), "dword:00000010");
  // A missing value, subkey or key gives nullopt, which stays distinct from a value that is
  // present but empty.
  EXPECT_EQ(reg::hive_value(text, key, "missing"), std::nullopt);
  EXPECT_EQ(reg::hive_value(text, key + "\\Sub", "n"), std::nullopt);
  EXPECT_EQ(reg::hive_value(text, "HKEY_CURRENT_USER\\Software\\V", "n"), std::nullopt);
  // A value line standing before any key belongs to no key, so it is not found.
  EXPECT_EQ(reg::hive_value("REGEDIT4\r\n\"n\"=\"1\"\r\n", key, "n"), std::nullopt);
}

TEST(HiveMerge, HiveTextWithDeletionsOrForeignKeysIsDamaged) {
  // Deletions are valid in a script but not in a hive, which is a state and not a list of changes.
  // A key of the other root, which a merge passes over, is an error here too. An empty text is
  // also refused: an empty hive still needs its REGEDIT4 heading.
  for (const std::string& text : {crlf({"REGEDIT4", "[-HKEY_CURRENT_USER\\K]"}),
                                  crlf({"REGEDIT4", "[HKEY_CURRENT_USER\\K]", "\"a\"=-"}),
                                  crlf({"REGEDIT4", "[HKEY_LOCAL_MACHINE\\K]"}), std::string("")}) {
    Hive hive(Root::CurrentUser);
    std::string error;
    EXPECT_FALSE(hive.parse(text, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST(RegScript, RejectsMalformedLinesNamingTheLine) {
  struct Bad {
    std::string body;  // lines after REGEDIT4 and a key line, or a whole text
    bool whole;
  };
  // The whole texts test the heading, which must be the first line, and a value with no key above
  // it. Among the bodies are a backslash that escapes nothing valid, a dword of nine digits where
  // eight are the limit, a hex list that ends in a comma, and a value under a key being deleted.
  const Bad cases[] = {
      {"", true},
      {"REGEDIT5\r\n", true},
      {"\r\nREGEDIT4\r\n", true},
      {"REGEDIT4\r\n\"a\"=\"1\"\r\n", true},
      {"\"a\"=\"C:\\x\"", false},
      {"\"a\"=\"open", false},
      {"\"a\"=\"b\"x", false},
      {"\"a\"\"b\"", false},
      {"\"a\"=1", false},
      {"\"a\"=dword:123456789", false},
      {"\"a\"=dword:", false},
      {"\"a\"=hex:0g", false},
      {"\"a\"=hex:01,", false},
      {"\"a\"=hex:01,\\", false},
      {"[HKEY_CLASSES_ROOT\\x]", false},
      {"[HKEY_CURRENT_USER\\a\\\\b]", false},
      {"[HKEY_CURRENT_USER\\a\\]", false},
      {"[HKEY_CURRENT_USER\\a", false},
      {"[-HKEY_CURRENT_USER]", false},
      {"[-HKEY_CURRENT_USER\\a]\r\n\"v\"=\"1\"", false},
      {"junk", false},
  };
  for (const Bad& c : cases) {
    // A body is put under a valid heading and key, so its own line is the one thing that can be
    // refused.
    std::string text = c.whole ? c.body : "REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n" + c.body + "\r\n";
    reg::Script script;
    std::string error;
    EXPECT_FALSE(reg::parse_script(text, script, error)) << text;
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix.
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
  }
  reg::Script script;
  std::string error;
  // The blank line counts: heading 1, blank 2, key 3, value 4. Bare LF line ends are accepted here
  // as well.
  ASSERT_FALSE(reg::parse_script("REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=?\n", script, error));
  EXPECT_EQ(error.rfind("line 4:", 0), 0u) << error;
}

// ---- Through the file system, on a temporary C: drive. ----

class RegeditFiles : public ::testing::Test {
 protected:
  // Each test gets its own folder as drive C:, mapped after the reset so that it starts from a
  // fresh machine. mkdtemp writes the final name into its argument, hence the array and not a
  // string literal. The hives are not made here; each test puts those it needs.
  void SetUp() override {
    char pattern[] = "/tmp/regedit_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    machine().reset();
    ASSERT_TRUE(machine().fs.map_drive('C', dir_));
    ASSERT_EQ(machine().fs.make_dir("C:\\WINDOWS"), dos::kOk);
    // Tells the program where the live hives are; a test that wants another way of finding them
    // has to unset it.
    machine().env.set("winbootdir", "C:\\WINDOWS");
    machine().transcript.capture(true);
    machine().transcript.clear_captured();
  }
  void TearDown() override {
    machine().transcript.capture(false);
    machine().reset();
    std::filesystem::remove_all(dir_);
  }

  // Writes a whole file, replacing what an earlier call left there. The attributes come last,
  // after the close, so that read-only cannot get in the way of the writing. A failed ASSERT
  // leaves this helper but not the test that called it.
  void put(const std::string& path, const std::string& text, std::uint8_t attr = 0) {
    int h = -1;
    ASSERT_EQ(machine().fs.create(path, 0, h), dos::kOk) << path;
    std::uint32_t n = 0;
    ASSERT_EQ(machine().fs.write(h, text.data(), static_cast<std::uint32_t>(text.size()), n), dos::kOk);
    ASSERT_EQ(machine().fs.close(h), dos::kOk);
    if (attr) {
      ASSERT_EQ(machine().fs.set_attr(path, attr), dos::kOk);
    }
  }
  // Returns the whole content, read in blocks of 512 bytes until none are left. A file that cannot
  // be opened gives "<missing>", so a test can compare absence like any content and tell it from
  // an empty file.
  std::string get(const std::string& path) {
    int h = -1;
    if (machine().fs.open(path, dos::Access::Read, h) != dos::kOk) return "<missing>";
    std::string out;
    char buf[512];
    std::uint32_t got = 0;
    while (machine().fs.read(h, buf, sizeof buf, got) == dos::kOk && got > 0) out.append(buf, got);
    machine().fs.close(h);
    return out;
  }
  int regedit(const std::string& tail) {
    ProgramArgs args;
    args.path = "C:\\WINDOWS\\REGEDIT.EXE";
    args.tail = tail;
    return stand_in_regedit(args);
  }
  // Joins the captured lines; an empty result means that nothing was printed.
  std::string printed() const {
    std::string out;
    for (const std::string& l : machine().transcript.captured()) out += l + "\n";
    return out;
  }

  std::string dir_;
};

// The folder here differs from those the import scripts write, so a changed hive can be told from
// an untouched one.
const std::string kSystem = crlf({"REGEDIT4", "", "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]",
                                  "\"ProgramFilesDir\"=\"C:\\\\Program Files\"", ""});
const std::string kUser = crlf({"REGEDIT4", "",
                                "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders]",
                                "\"Startup\"=\"C:\\\\WINDOWS\\\\Start Menu\\\\Programs\\\\StartUp\"", ""});
const std::string kShellKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const std::string kVersionKey = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion";

// Builds one script with a section for each root, so a full import has to write both hives. Both
// arguments go in as they are: program_files needs its backslashes already doubled for the script,
// so "D:\\\\Apps" in C++ ends up as the value D:\Apps.
std::string import_script(const char* system_folder, const char* program_files) {
  std::string out = "REGEDIT4\r\n[" + kShellKey + "]\r\n\"Startup\"=\"C:\\\\KOBATRE\\\\" + system_folder +
                    "\\\\VUDSTAR\\\\Programs\\\\启动\"\r\n[" + kVersionKey + "]\r\n\"ProgramFilesDir\"=\"" +
                    program_files + "\"\r\n\"ProgramFilesPath\"=\"" + program_files + "\"\r\n";
  return out;
}

TEST_F(RegeditFiles, LiveImportWritesBothHivesOfTheWindowsFolder) {
  put("C:\\WINDOWS\\SYSTEM.DAT", kSystem);
  put("C:\\WINDOWS\\USER.DAT", kUser);
  put("C:\\VUDTEMP.REG", import_script("WIN981", "D:\\\\Apps"));
  // The script is named without a folder below, so it has to be found through the current
  // directory.
  ASSERT_EQ(machine().fs.change_dir("C:\\"), dos::kOk);

  // The redirection is still in the tail and must not be taken for part of the script's name.
  EXPECT_EQ(regedit(" vudtemp.reg >nul"), 0);
  EXPECT_EQ(printed(), "");
  std::string user = get("C:\\WINDOWS\\USER.DAT"), system = get("C:\\WINDOWS\\SYSTEM.DAT");
  EXPECT_EQ(reg::hive_value(user, kShellKey, "Startup"), "C:\\KOBATRE\\WIN981\\VUDSTAR\\Programs\\启动");
  EXPECT_EQ(reg::hive_value(system, kVersionKey, "ProgramFilesDir"), "D:\\Apps");
  EXPECT_EQ(reg::hive_value(system, kVersionKey, "ProgramFilesPath"), "D:\\Apps");
  // The import reads the script and leaves it as it was.
  EXPECT_EQ(get("C:\\VUDTEMP.REG"), import_script("WIN981", "D:\\\\Apps"));
}

TEST_F(RegeditFiles, WindowsFolderComesFromWindirOrTheProgramsOwnFolder) {
  ASSERT_EQ(machine().fs.make_dir("C:\\OTHER"), dos::kOk);
  put("C:\\OTHER\\SYSTEM.DAT", kSystem);
  put("C:\\OTHER\\USER.DAT", kUser);
  put("C:\\S.REG", crlf({"REGEDIT4", "[HKEY_LOCAL_MACHINE\\K]", "\"v\"=\"1\""}));
  // Both ways are tried in turn: first windir with winbootdir gone, then the folder of the
  // program's path with both gone. C:\WINDOWS holds no hives in this test, so using it by mistake
  // would fail.
  machine().env.unset("winbootdir");
  machine().env.set("windir", "C:\\OTHER");
  EXPECT_EQ(regedit("C:\\S.REG"), 0) << printed();
  EXPECT_EQ(reg::hive_value(get("C:\\OTHER\\SYSTEM.DAT"), "HKEY_LOCAL_MACHINE\\K", "v"), "1");

  machine().env.unset("windir");
  ProgramArgs args;
  args.path = "C:\\OTHER\\REGEDIT.EXE";
  args.words = {"C:\\S.REG"};  // no raw tail: the words stand in
  // A new value, since the "1" of the first run would otherwise hide an import that did nothing.
  put("C:\\S.REG", crlf({"REGEDIT4", "[HKEY_LOCAL_MACHINE\\K]", "\"v\"=\"2\""}));
  EXPECT_EQ(stand_in_regedit(args), 0) << printed();
  EXPECT_EQ(reg::hive_value(get("C:\\OTHER\\SYSTEM.DAT"), "HKEY_LOCAL_MACHINE\\K", "v"), "2");
}

TEST_F(RegeditFiles, NamedHivesTakeTheImportInsteadOfTheLiveOnes) {
  put("C:\\VUDTEMP.REG", import_script("win983", ""));
  ASSERT_EQ(machine().fs.change_dir("C:\\"), dos::kOk);

  // The same import in two spellings. The second has upper-case switches in the other order, a
  // space after the colon, a switch joined to the path before it and a redirection joined to the
  // script's name.
  const char* tails[] = {" /l:C:\\WINDOWS\\vudsys3 /r:C:\\WINDOWS\\vuduser3 vudtemp.reg >nul",
                         "/R: C:\\WINDOWS\\VUDUSER3/L:C:\\WINDOWS\\VUDSYS3 vudtemp.reg>nul"};
  for (const char* tail : tails) {
    // All four files are written anew for each tail, so the second run cannot pass on the results
    // of the first.
    put("C:\\WINDOWS\\SYSTEM.DAT", kSystem);
    put("C:\\WINDOWS\\USER.DAT", kUser);
    put("C:\\WINDOWS\\VUDSYS3", kSystem);
    put("C:\\WINDOWS\\VUDUSER3", kUser);
    EXPECT_EQ(regedit(tail), 0) << tail << printed();
    std::string user = get("C:\\WINDOWS\\VUDUSER3"), system = get("C:\\WINDOWS\\VUDSYS3");
    EXPECT_EQ(reg::hive_value(user, kShellKey, "Startup"), "C:\\KOBATRE\\win983\\VUDSTAR\\Programs\\启动");
    // The script sets an empty string. It has to replace the old folder and read back as empty,
    // not as missing.
    EXPECT_EQ(reg::hive_value(system, kVersionKey, "ProgramFilesDir"), "");
    // With hives named on the command line, the live ones must stay the same to the last byte.
    EXPECT_EQ(get("C:\\WINDOWS\\SYSTEM.DAT"), kSystem);
    EXPECT_EQ(get("C:\\WINDOWS\\USER.DAT"), kUser);
  }
}

TEST_F(RegeditFiles, ProtectedHiveIsWrittenAndKeepsItsAttributes) {
  // Read-only is the hard one: the import has to write the file in spite of it and then put it
  // back.
  const std::uint8_t attr = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH;
  put("C:\\WINDOWS\\SYSTEM.DAT", kSystem, attr);
  put("C:\\WINDOWS\\USER.DAT", kUser, FA_HIDDEN);
  put("C:\\VUDTEMP.REG", import_script("WIN981", "C:\\\\P"));

  EXPECT_EQ(regedit("C:\\VUDTEMP.REG"), 0) << printed();
  EXPECT_EQ(reg::hive_value(get("C:\\WINDOWS\\SYSTEM.DAT"), kVersionKey, "ProgramFilesDir"), "C:\\P");
  std::uint8_t got = 0;
  ASSERT_EQ(machine().fs.get_attr("C:\\WINDOWS\\SYSTEM.DAT", got), dos::kOk);
  EXPECT_EQ(got, attr);
  // The second hive has other attributes, which shows that each file gets its own back and not a
  // fixed set.
  ASSERT_EQ(machine().fs.get_attr("C:\\WINDOWS\\USER.DAT", got), dos::kOk);
  EXPECT_EQ(got, FA_HIDDEN);
}

TEST_F(RegeditFiles, FailedImportChangesAndCreatesNothing) {
  struct Case {
    const char* what;
    const char* tail;
    const char* script;  // nullptr: no script file
    bool user_hive;      // whether C:\WINDOWS\VUDUSER3 exists
  };
  const std::string good = import_script("win983", "X");
  // The valid value stands before the malformed line, so a program that applied lines as it read
  // them would be caught.
  const std::string bad = "REGEDIT4\r\n[" + kVersionKey + "]\r\n\"ProgramFilesDir\"=\"X\"\r\n\"oops\"\r\n";
  // In the first case the system hive is there and the user hive is not, so both must be found
  // good before either is written. The cases hold pointers into the two strings above, which have
  // to outlive them.
  const Case cases[] = {
      {"missing named hive", "/l:C:\\WINDOWS\\VUDSYS3 /r:C:\\WINDOWS\\VUDUSER3 C:\\T.REG", good.c_str(), false},
      {"malformed script", "/l:C:\\WINDOWS\\VUDSYS3 /r:C:\\WINDOWS\\VUDUSER3 C:\\T.REG", bad.c_str(), true},
      {"not REGEDIT4", "C:\\T.REG", "[HKEY_CURRENT_USER\\K]\r\n", true},
      {"missing script", "C:\\T.REG", nullptr, true},
      {"export switch", "/e C:\\OUT.REG", nullptr, true},
      {"no script named", "/l:C:\\WINDOWS\\VUDSYS3", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The results are not checked, because these files may not exist. Removing them first keeps
    // the files of one case from reaching the next.
    machine().fs.remove_file("C:\\T.REG");
    machine().fs.remove_file("C:\\WINDOWS\\VUDUSER3");
    put("C:\\WINDOWS\\SYSTEM.DAT", kSystem);
    put("C:\\WINDOWS\\USER.DAT", kUser);
    put("C:\\WINDOWS\\VUDSYS3", kSystem);
    if (c.user_hive) put("C:\\WINDOWS\\VUDUSER3", kUser);
    if (c.script) put("C:\\T.REG", c.script);
    machine().transcript.clear_captured();

    EXPECT_EQ(regedit(c.tail), 1);
    EXPECT_NE(printed(), "");
    EXPECT_EQ(get("C:\\WINDOWS\\SYSTEM.DAT"), kSystem);
    EXPECT_EQ(get("C:\\WINDOWS\\USER.DAT"), kUser);
    EXPECT_EQ(get("C:\\WINDOWS\\VUDSYS3"), kSystem);
    // A named hive that was missing must still be missing: the program may not create it.
    EXPECT_EQ(get("C:\\WINDOWS\\VUDUSER3"), c.user_hive ? kUser : "<missing>");
    EXPECT_FALSE(machine().fs.exists("C:\\OUT.REG"));
  }
}

TEST_F(RegeditFiles, MissingOrDamagedLiveHiveIsNotCreatedOrTouched) {
  put("C:\\T.REG", import_script("WIN981", "X"));
  // Just one of the two live hives is there, while the script has sections for both.
  put("C:\\WINDOWS\\SYSTEM.DAT", kSystem);
  EXPECT_EQ(regedit("C:\\T.REG"), 1);
  EXPECT_NE(printed(), "");
  EXPECT_FALSE(machine().fs.exists("C:\\WINDOWS\\USER.DAT"));
  EXPECT_EQ(get("C:\\WINDOWS\\SYSTEM.DAT"), kSystem);

  // Well formed, but with a key of the other root, which makes it a damaged user hive. SYSTEM.DAT
  // is good and still must not be written.
  const std::string damaged = "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\K]\r\n";
  put("C:\\WINDOWS\\USER.DAT", damaged);
  EXPECT_EQ(regedit("C:\\T.REG"), 1);
  EXPECT_EQ(get("C:\\WINDOWS\\USER.DAT"), damaged);
  EXPECT_EQ(get("C:\\WINDOWS\\SYSTEM.DAT"), kSystem);
}

}  // namespace
}  // namespace pc
