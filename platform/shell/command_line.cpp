// Command line syntax as COMMAND.COM takes it: '@' and blanks at the start,
// redirections anywhere (glued or not), the command word, argument words with
// their switches split off.
#include <cctype>

#include "platform/shell/shell_internal.h"

namespace pc::shell_detail {

namespace {

// Takes a command line apart in steps, each working on the text the one before left over.
// parse_line cuts out redirections and stops at a pipe, split_command separates the command word
// from the rest, and split_words cuts that rest into arguments. No state is kept between calls.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// is_builtin compares exactly, so entries must be in lower case and callers must lower the name
// first.
constexpr const char* kBuiltins[] = {
    "attrib", "call",  "cd",    "chdir", "cls",   "copy",     "del",    "dir",
    "echo",   "erase", "exit",  "goto",  "if",    "lh",       "loadhigh", "md",
    "mkdir",  "path",  "pause", "prompt", "rd",   "rem",      "ren",    "rename",
    "rmdir",  "set",   "shift", "type",
};

}  // namespace

std::string strip_leading(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && (is_blank(line[i]) || line[i] == '@')) ++i;
  return line.substr(i);
}

std::string strip_trailing(const std::string& line) {
  std::size_t n = line.size();
  while (n > 0 && (is_blank(line[n - 1]) || line[n - 1] == '\r' || line[n - 1] == '\n')) --n;
  return line.substr(0, n);
}

ParsedLine parse_line(const std::string& line) {
  ParsedLine p;
  std::string s = strip_leading(line);
  std::string out;
  bool quote = false;
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      quote = !quote;
      out += c;
      ++i;
      continue;
    }
    // Only the flag records a pipe; the text after it is dropped.
    if (!quote && c == '|') {
      p.pipe = true;
      break;
    }
    // A redirection is taken out wherever it stands: "dir >>a.txt /s" leaves "dir  /s" with out
    // "a.txt" and append true.
    if (!quote && (c == '>' || c == '<')) {
      bool append = false;
      std::size_t j = i + 1;
      if (c == '>' && j < s.size() && s[j] == '>') {
        append = true;
        ++j;
      }
      while (j < s.size() && is_blank(s[j])) ++j;
      std::string name;
      bool q = false;
      // Quotes are left out of the file name but protect blanks and redirection signs inside it.
      while (j < s.size()) {
        char d = s[j];
        if (d == '"') {
          q = !q;
          ++j;
          continue;
        }
        if (!q && (is_blank(d) || d == '<' || d == '>' || d == '|')) break;
        name += d;
        ++j;
      }
      if (name.empty()) {
        p.syntax_error = "Syntax error";
      } else if (c == '>') {
        p.redir.out = name;
        p.redir.append = append;
      } else {
        p.redir.in = name;
      }
      // The scan resumes at the character that ended the name, so in ">a>b" the second redirection
      // is seen too, and b replaces a.
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  p.text = strip_trailing(out);
  return p;
}

bool is_builtin(const std::string& lower_name) {
  for (const char* b : kBuiltins)
    if (lower_name == b) return true;
  return false;
}

CommandWord split_command(const std::string& text) {
  CommandWord cw;
  if (text.empty()) return cw;
  std::size_t i = 0;
  if (text[0] == '"') {
    std::size_t close = text.find('"', 1);
    // An unclosed quote takes the remaining text as the word. A quoted word is never marked as a
    // built-in.
    if (close == std::string::npos) close = text.size();
    cw.word = text.substr(1, close - 1);
    cw.rest = close < text.size() ? text.substr(close + 1) : "";
    return cw;
  }
  while (i < text.size() && !is_blank(text[i]) && text[i] != '/' && text[i] != '"') ++i;
  std::string token = text.substr(0, i);
  if (token.size() == 2 && token[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(token[0]))) {
    cw.word = token;
    cw.rest = text.substr(i);
    cw.builtin = true;
    cw.builtin_name = ":";
    return cw;
  }
  // A built-in's name also ends at a backslash or a dot: "cd\kobatre", "cd..",
  // "echo.".
  std::size_t stop = token.find_first_of("\\.");
  std::string head = stop == std::string::npos ? token : token.substr(0, stop);
  std::string lname = lower(head);
  // The shortened name counts only if it is a built-in: "cd.." gives "cd" with rest "..", while
  // "edit.com" stays whole.
  if (is_builtin(lname)) {
    cw.word = head;
    cw.rest = text.substr(head.size());
    cw.builtin = true;
    cw.builtin_name = lname;
    return cw;
  }
  cw.word = token;
  cw.rest = text.substr(i);
  return cw;
}

std::vector<std::string> split_words(const std::string& rest, bool plus_words) {
  std::vector<std::string> words;
  std::string cur;
  bool quote = false, in_word = false;
  auto flush = [&] {
    if (in_word) words.push_back(cur);
    cur.clear();
    in_word = false;
  };
  for (char c : rest) {
    // Marking the word as begun lets an empty pair of quotes yield an empty word, which flush
    // would otherwise skip.
    if (c == '"') {
      quote = !quote;
      in_word = true;
      continue;
    }
    if (!quote && is_blank(c)) {
      flush();
      continue;
    }
    // A slash outside quotes starts a new word even when glued on: "a.txt/p/q" gives "a.txt", "/p"
    // and "/q".
    if (!quote && c == '/') {
      if (!cur.empty()) flush();
      cur = "/";
      in_word = true;
      continue;
    }
    // With plus_words, "a+b" gives "a", "+" and "b"; without it the plus stays inside the word.
    if (!quote && plus_words && c == '+') {
      flush();
      words.push_back("+");
      continue;
    }
    cur += c;
    in_word = true;
  }
  // The last word has no blank after it to end it, so it is stored here.
  flush();
  return words;
}

}  // namespace pc::shell_detail
