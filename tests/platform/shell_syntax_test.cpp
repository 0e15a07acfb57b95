// The command line syntax on its own: redirections anywhere, the command word
// and the switches glued to names.
#include <gtest/gtest.h>

#include "platform/shell/shell_internal.h"

namespace pc::shell_detail {
namespace {

// Checks the parse steps of a command line without a machine or a drive. A line goes through
// parse_line, which takes out the redirections, then split_command, which parts the command word
// from the rest, then split_words, which cuts the rest at blanks and before switches. Each row
// holds what should come out along that path. The rename templates are tested apart from it.
struct SyntaxCase {
  const char* line;
  const char* word;
  bool builtin;
  std::vector<std::string> words;
  const char* out;  // redirection target
  bool append;
};

TEST(ShellSyntax, CommandWordSwitchesAndRedirections) {
  const SyntaxCase cases[] = {
      {"copy user.dat vuduser3/y >nul", "copy", true, {"user.dat", "vuduser3", "/y"}, "nul", false},
      {"C:\\WINDOWS\\command\\xcopy win980  c:\\kobatre\\win980\\/i/e>nul",
       "C:\\WINDOWS\\command\\xcopy", false, {"win980", "c:\\kobatre\\win980\\", "/i", "/e"}, "nul",
       false},
      {"cd\\kobatre", "cd", true, {"\\kobatre"}, "", false},
      {"cd..", "cd", true, {".."}, "", false},
      {"  @ c:", "c:", true, {}, "", false},
      {"c:\\kobatre\\mouse.com/u >nul", "c:\\kobatre\\mouse.com", false, {"/u"}, "nul", false},
      {"copy c:\\kobatre\\msdos.sys c:\\>nul", "copy", true, {"c:\\kobatre\\msdos.sys", "c:\\"},
       "nul", false},
      {"@c:\\kobatre\\kobatre.exe >nul", "c:\\kobatre\\kobatre.exe", false, {}, "nul", false},
      {"regedit /l:C:\\WINDOWS\\vudsys3 /r:C:\\WINDOWS\\vuduser3 vudtemp.reg >nul", "regedit",
       false, {"/l:C:\\WINDOWS\\vudsys3", "/r:C:\\WINDOWS\\vuduser3", "vudtemp.reg"}, "nul", false},
      {"echo hi>>log.txt", "echo", true, {"hi"}, "log.txt", true},
      {"copy vornale管理系统.pif c:\\kobatre>nul", "copy", true,
       {"vornale管理系统.pif", "c:\\kobatre"}, "nul", false},
      {"deltree /y \"Start Menu\" > nul", "deltree", false, {"/y", "Start Menu"}, "nul", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ParsedLine p = parse_line(c.line);
    EXPECT_TRUE(p.syntax_error.empty());
    EXPECT_EQ(p.redir.out, c.out);
    EXPECT_EQ(p.redir.append, c.append);
    // Splits the text left by parse_line, not the original line, so ">nul" cannot turn up among
    // the words. A builtin may have its argument glued on: "cd\kobatre" gives "cd" and "\kobatre",
    // while the backslashes of a program path stay in the word.
    CommandWord cw = split_command(p.text);
    EXPECT_EQ(cw.word, c.word);
    EXPECT_EQ(cw.builtin, c.builtin);
    EXPECT_EQ(split_words(cw.rest), c.words);
  }
}

TEST(ShellSyntax, RedirectionWithoutNameIsAnError) {
  EXPECT_FALSE(parse_line("echo hi >").syntax_error.empty());
  // Blanks after the sign do not count as a name.
  EXPECT_FALSE(parse_line("copy a b <  ").syntax_error.empty());
}

// A "?" takes the character at its own position and "*" the rest of that part. "A?C" on "XYZW"
// gives A, then Y, then C, and the W is dropped. "?UD*.*" on "VUDSYS3" adds no dot, as the name
// has no extension.
TEST(ShellSyntax, RenameTemplates) {
  const struct {
    const char* tmpl;
    const char* name;
    const char* result;
  } cases[] = {
      {"*.BAK", "USER.DAT", "USER.BAK"},
      {"?UD*.*", "VUDSYS3", "VUDSYS3"},
      {"NEW.TXT", "OLD.DAT", "NEW.TXT"},
      {"*", "WIN.INI", "WIN.INI"},
      {"A?C", "XYZW", "AYC"},
  };
  for (const auto& c : cases) EXPECT_EQ(apply_template(c.tmpl, c.name), c.result) << c.tmpl;
}

}  // namespace
}  // namespace pc::shell_detail
