// The small built-ins: echo, set, path, prompt, pause, and the line a
// question of a built-in reads from the keyboard.
#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/shell/shell_internal.h"

namespace pc::shell_detail {

namespace {

// Shows or changes the shell's settings and reads answers from the keyboard. echo keeps its state
// in g_echo for as long as the program runs, while set, path and prompt work on the machine's
// environment, where an empty value removes the variable. These commands take the raw rest of the
// line, not split words, so blanks inside a value survive.
bool g_echo = true;  // recorded only: batch lines are not shown

std::string trim(const std::string& s) { return strip_trailing(strip_leading_blanks(s)); }

}  // namespace

std::string strip_leading_blanks(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

int builtin_echo(const std::string& rest) {
  if (rest.empty()) {
    say(g_echo ? "ECHO is on" : "ECHO is off");
    return 0;
  }
  // split_command also ends the word at a dot, so "echo.hi" arrives as ".hi" and prints "hi". A
  // leading quote belongs to the text and is kept.
  char sep = rest[0];
  if (sep != ' ' && sep != '\t') {
    // "echo." and the like: what follows the separator, an empty line for none.
    say(sep == '"' ? rest : rest.substr(1));
    return 0;
  }
  std::string text = strip_leading_blanks(rest);
  // Only this copy is trimmed and lowered for the comparison; the text itself is printed with its
  // case and trailing blanks.
  std::string word = lower(strip_trailing(text));
  if (word.empty()) {
    say(g_echo ? "ECHO is on" : "ECHO is off");
  } else if (word == "off") {
    g_echo = false;
  } else if (word == "on") {
    g_echo = true;
  } else {
    say(text);
  }
  return 0;
}

int builtin_set(const std::string& rest) {
  auto& env = machine().env;
  std::string s = trim(rest);
  if (s.empty()) {
    for (const auto& kv : env.vars()) say(kv.first + "=" + kv.second);
    return 0;
  }
  std::size_t eq = s.find('=');
  // A missing '=' and an empty name both end as an error, so eq is a real position below. "a = b"
  // sets A to " b", keeping the blank after the sign.
  std::string name = eq == std::string::npos ? "" : dos::dos_upper(trim(s.substr(0, eq)));
  if (name.empty()) {
    say("Syntax error");
    return 1;
  }
  std::string value = s.substr(eq + 1);
  if (value.empty())
    env.unset(name);
  else
    env.set(name, value);
  return 0;
}

int builtin_path(const std::string& rest) {
  auto& env = machine().env;
  std::string s = trim(rest);
  if (s.empty()) {
    const std::string* p = env.find("PATH");
    say(p && !p->empty() ? "PATH=" + *p : "No Path");
    return 0;
  }
  if (s[0] == '=') s = trim(s.substr(1));
  // A lone ";" clears the path, just as nothing after "=" does.
  if (s.empty() || s == ";")
    env.unset("PATH");
  else
    env.set("PATH", dos::dos_upper(s));
  return 0;
}

int builtin_prompt(const std::string& rest) {
  std::string s = trim(rest);
  if (!s.empty() && s[0] == '=') s = trim(s.substr(1));
  if (s.empty())
    machine().env.unset("PROMPT");
  else
    machine().env.set("PROMPT", s);
  return 0;
}

int builtin_pause() {
  say_raw("Press any key to continue . . .");
  bioskey(0);
  say("");
  return 0;
}

bool read_typed_line(std::string& line) {
  line.clear();
  for (;;) {
    // The whole code is tested for 0, not just its low byte: arrow and function keys also have a
    // low byte of 0, but they are ignored further down and do not cancel.
    const unsigned key = static_cast<unsigned>(bioskey(0));
    const char c = static_cast<char>(key & 0xFF);
    if (key == 0 || c == 3) return false;  // Ctrl+Break, Ctrl+C
    if (c == '\r') return true;
    if (c == '\b') {
      if (!line.empty()) line.pop_back();
    } else if (static_cast<unsigned char>(c) >= ' ') {
      line += c;
    }
  }
}

}  // namespace pc::shell_detail
