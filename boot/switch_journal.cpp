#include "boot/switch_journal.h"

#include <cstdio>

#include "common/routines.h"
#include "platform/dos.h"
#include "toolkit/graphics/file_checks.h"

namespace {

// A name of the Windows folder taken for the run, as a full path.
struct WindowsPath {
  char text[80];
  WindowsPath(const char* stem, const char* digit = "") {
    std::snprintf(text, sizeof text, "%s\\%s%s", windows_folder(), stem, digit);
  }
};

std::uint8_t attributes_or_absent(const char* path) {
  unsigned attr = 0;
  return pc::_dos_getfileattr(path, &attr) == 0 ? static_cast<std::uint8_t>(attr) : kFileAbsent;
}

int read_switch_journal(SwitchJournal& j) {
  pc::Stream* s = pc::fopen(kSwitchJournalPath, "rb");
  if (s == nullptr) return 0;
  std::uint8_t b[kSwitchJournalSize + 1];
  const std::size_t got = pc::fread(b, 1, sizeof b, s);
  pc::fclose(s);
  if (got != kSwitchJournalSize) return 0;
  j.live_number = b[0];
  j.chosen_number = b[1];
  for (int i = 0; i < kSystemFileCount; ++i) {
    j.live_attr[i] = b[2 + i];
    j.stored_attr[i] = b[2 + kSystemFileCount + i];
  }
  return is_system_number(j.live_number) && is_system_number(j.chosen_number) &&
         j.live_number != j.chosen_number;
}

// Renames from to to after clearing from's attributes; 1 when renamed.
int move_file(const char* from, const char* to) {
  pc::_dos_setfileattr(from, 0);
  return pc::rename(from, to) == 0;
}

// Every step looks at the folder as it is, so an undo that is itself cut off
// is taken up again at the next start.
int undo_switch(const SwitchJournal& j) {
  char live_digit[2];
  char chosen_digit[2];
  system_digit_text(j.live_number, live_digit);
  system_digit_text(j.chosen_number, chosen_digit);
  int ok = 1;
  // The chosen system's files that became live go back to their stored names.
  for (int i = 0; i < kSystemFileCount; ++i) {
    const SystemFileName& f = kSystemFiles[i];
    const WindowsPath stored(f.stem, chosen_digit);
    const WindowsPath live(f.live);
    if (j.stored_attr[i] != kFileAbsent && !file_exists(stored.text) && file_exists(live.text))
      ok &= move_file(live.text, stored.text);
  }
  // The old system's files that were stored get their live names back.
  for (int i = 0; i < kSystemFileCount; ++i) {
    const SystemFileName& f = kSystemFiles[i];
    const WindowsPath stored(f.stem, live_digit);
    const WindowsPath live(f.live);
    if (j.live_attr[i] != kFileAbsent && file_exists(stored.text) && !file_exists(live.text))
      ok &= move_file(stored.text, live.text);
  }
  if (!ok) return 0;
  for (int i = 0; i < kSystemFileCount; ++i) {
    const SystemFileName& f = kSystemFiles[i];
    if (j.live_attr[i] != kFileAbsent) ok &= pc::_dos_setfileattr(WindowsPath(f.live).text, j.live_attr[i]) == 0;
    if (j.stored_attr[i] != kFileAbsent)
      ok &= pc::_dos_setfileattr(WindowsPath(f.stem, chosen_digit).text, j.stored_attr[i]) == 0;
  }
  return ok;
}

}  // namespace

int write_switch_journal(int live, int chosen) {
  char chosen_digit[2];
  if (!system_digit_text(chosen, chosen_digit) || !is_system_number(live)) return 0;
  std::uint8_t b[kSwitchJournalSize];
  b[0] = static_cast<std::uint8_t>(live);
  b[1] = static_cast<std::uint8_t>(chosen);
  for (int i = 0; i < kSystemFileCount; ++i) {
    char stored[16];
    std::snprintf(stored, sizeof stored, "%s%s", kSystemFiles[i].stem, chosen_digit);
    b[2 + i] = attributes_or_absent(kSystemFiles[i].live);
    b[2 + kSystemFileCount + i] = attributes_or_absent(stored);
  }
  pc::Stream* s = pc::fopen(kSwitchJournalPath, "wb");
  if (s == nullptr) return 0;
  int ok = pc::fwrite(b, 1, sizeof b, s) == sizeof b;
  if (pc::fclose(s) != 0) ok = 0;
  if (!ok) delete_switch_journal();
  return ok;
}

int delete_switch_journal() { return pc::unlink(kSwitchJournalPath) == 0; }

int switch_journal_present() { return file_exists(kSwitchJournalPath); }

int finish_interrupted_switch(std::uint8_t current_system) {
  if (!switch_journal_present()) return 1;
  SwitchJournal j;
  // A record cut off while it was written comes before any change.
  if (read_switch_journal(j) && current_system != j.chosen_number && !undo_switch(j)) return 0;
  return delete_switch_journal();
}
