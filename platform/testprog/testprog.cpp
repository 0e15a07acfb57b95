// pc-testprog: a small DOS program that shows the machine passing into a
// program and back. Its command tail holds commands separated by ';':
//   keys N        reads N keys with the keyboard service and prints them as
//                 "keys 1E61 1C0D" (BIOS key codes in hex)
//   print TEXT    prints TEXT
//   run CMD       runs CMD through the command interpreter
//   push TEXT     leaves TEXT and Enter in the keyboard ring, each key with
//                 scan code 0, through the tail word of the BIOS data area
//   cd PATH       changes the current folder
//   drive L       changes the current drive
//   env NAME      prints "NAME=VALUE", or "NAME unset"
//   sound HZ      starts a tone and leaves it sounding
//   xms KB        allocates KB of extended memory and never frees it; prints
//                 "xms handle H" (or "xms failed")
//   poll          polls the keyboard for ever (the run ends idle)
//   int18         calls interrupt 18h
//   crash         dies by a signal, as a program with a fault does
//   exit N        ends with exit code N
// Without exit the program ends with code 0; an unknown command prints
// "testprog: unknown command WORD" and ends with code 1.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/far_call.h"
#include "platform/machine.h"

namespace {

std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// A key into the ring as a program does it: the slot at the tail, then the
// tail moved on (the ring wraps from 3Ch to 1Eh).
void push_key(std::uint8_t ch) {
  std::uint16_t tail = pc::peek(0x40, 0x1C);
  std::uint16_t next = tail >= 0x3C ? 0x1E : static_cast<std::uint16_t>(tail + 2);
  if (next == pc::peek(0x40, 0x1A)) return;  // full
  pc::pokeb(0x40, tail, ch);
  pc::pokeb(0x40, static_cast<std::uint16_t>(tail + 1), 0);
  pc::poke(0x40, 0x1C, next);
}

int number(const std::string& s) { return std::atoi(s.c_str()); }

void sound(int hz) {
  if (hz <= 0) return;
  unsigned divisor = 1193182u / static_cast<unsigned>(hz);
  pc::outportb(0x43, 0xB6);
  pc::outportb(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
  pc::outportb(0x42, static_cast<std::uint8_t>(divisor >> 8));
  pc::outportb(0x61, static_cast<std::uint8_t>(pc::inportb(0x61) | 3));
}

// Runs one command; returns false for an unknown one.
bool run_command(const std::string& cmd) {
  std::size_t sp = cmd.find(' ');
  std::string word = cmd.substr(0, sp);
  std::string arg = sp == std::string::npos ? "" : trim(cmd.substr(sp + 1));
  if (word == "keys") {
    std::string line = "keys";
    char hex[8];
    for (int i = 0; i < number(arg); ++i) {
      std::snprintf(hex, sizeof hex, " %04X", static_cast<unsigned>(pc::bioskey(0)));
      line += hex;
    }
    pc::printf("%s\n", line.c_str());
  } else if (word == "print") {
    pc::printf("%s\n", arg.c_str());
  } else if (word == "run") {
    pc::system(arg.c_str());
  } else if (word == "push") {
    for (char c : arg) push_key(static_cast<std::uint8_t>(c));
    push_key(0x0D);
  } else if (word == "cd") {
    if (pc::chdir(arg.c_str()) != 0) pc::printf("testprog: cannot change to %s\n", arg.c_str());
  } else if (word == "drive") {
    int letter = arg.empty() ? 0 : std::toupper(static_cast<unsigned char>(arg[0]));
    pc::setdisk(letter - 'A');
  } else if (word == "env") {
    const char* v = pc::getenv(arg.c_str());
    if (v) pc::printf("%s=%s\n", arg.c_str(), v);
    else pc::printf("%s unset\n", arg.c_str());
  } else if (word == "sound") {
    sound(number(arg));
  } else if (word == "xms") {
    pc::REGS r{};
    pc::SREGS sr{};
    r.x.ax = 0x4310;
    pc::int86x(0x2F, &r, &r, &sr);
    pc::FarPtr entry = pc::MK_FP(sr.es, r.x.bx);
    r = pc::REGS{};
    r.h.ah = 0x09;
    r.x.dx = static_cast<std::uint16_t>(number(arg));
    if (pc::call_far(entry, r) && r.x.ax == 1)
      pc::printf("xms handle %u\n", static_cast<unsigned>(r.x.dx));
    else
      pc::printf("xms failed\n");
  } else if (word == "poll") {
    for (;;) pc::bioskey(1);
  } else if (word == "int18") {
    pc::REGS r{};
    pc::int86(0x18, &r, &r);
  } else if (word == "crash") {
    std::abort();
  } else if (word == "exit") {
    pc::exit(number(arg));
  } else {
    return false;
  }
  return true;
}

}  // namespace

int program_main() {
  const std::string tail = pc::machine().command_tail;
  std::size_t start = 0;
  while (start <= tail.size()) {
    std::size_t end = tail.find(';', start);
    if (end == std::string::npos) end = tail.size();
    std::string cmd = trim(tail.substr(start, end - start));
    start = end + 1;
    if (cmd.empty()) continue;
    if (!run_command(cmd)) {
      pc::printf("testprog: unknown command %s\n", cmd.c_str());
      return 1;
    }
  }
  return 0;
}
