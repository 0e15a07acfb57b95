#include "boot/hive_backup.h"

#include <cstdio>

#include "boot/registry_setup.h"
#include "common/routines.h"
#include "common/system_list.h"
#include "platform/dos.h"
#include "toolkit/graphics/file_checks.h"

namespace {

constexpr const char* kCopyBeingWritten = "c:\\kobatre\\hive.new";

// The two hives of a set-up and their copies: [0] the system hive, [1] the
// user hive.
struct HiveNames {
  char hive[2][80];
  char copy[2][40];
  explicit HiveNames(int digit) {
    const char* w = windows_folder();
    if (digit == 0) {
      std::snprintf(hive[0], sizeof hive[0], "%s\\system.dat", w);
      std::snprintf(hive[1], sizeof hive[1], "%s\\user.dat", w);
      std::snprintf(copy[0], sizeof copy[0], "%s\\livesys.bak", kInstallFolder);
      std::snprintf(copy[1], sizeof copy[1], "%s\\liveuser.bak", kInstallFolder);
    } else {
      std::snprintf(hive[0], sizeof hive[0], "%s\\vudsys%d", w, digit);
      std::snprintf(hive[1], sizeof hive[1], "%s\\vuduser%d", w, digit);
      std::snprintf(copy[0], sizeof copy[0], "%s\\vudsys%d.bak", kInstallFolder, digit);
      std::snprintf(copy[1], sizeof copy[1], "%s\\vuduser%d.bak", kInstallFolder, digit);
    }
  }
};

// Deletes a file whatever its attributes; a missing one is no error.
void remove_file(const char* path) {
  if (!file_exists(path)) return;
  pc::_dos_setfileattr(path, 0);
  pc::unlink(path);
}

// Everything from `in` onto `out`; 1 when every byte moved.
int copy_stream(pc::Stream* in, pc::Stream* out) {
  char buf[512];
  for (;;) {
    const std::size_t got = pc::fread(buf, 1, sizeof buf, in);
    if (got == 0) return 1;
    if (pc::fwrite(buf, 1, got, out) != got) return 0;
  }
}

int back_up(const char* hive, const char* copy) {
  unsigned attr = 0;
  if (pc::_dos_getfileattr(hive, &attr) != 0) return 0;
  // A copy left by a set-up whose hive could not be put back is the only
  // sound one: it stays.
  if (file_exists(copy)) return 1;
  remove_file(kCopyBeingWritten);
  pc::Stream* in = pc::fopen(hive, "rb");
  if (in == nullptr) return 0;
  pc::Stream* out = pc::fopen(kCopyBeingWritten, "wb");
  int ok = out != nullptr && pc::fputc(static_cast<int>(attr), out) != -1 && copy_stream(in, out);
  pc::fclose(in);
  if (out != nullptr && pc::fclose(out) != 0) ok = 0;
  return ok && pc::rename(kCopyBeingWritten, copy) == 0;
}

// The hive written anew from its copy, with its attributes.
int put_back(const char* copy, const char* hive) {
  pc::Stream* in = pc::fopen(copy, "rb");
  if (in == nullptr) return 0;
  const int attr = pc::fgetc(in);
  int ok = attr >= 0;
  if (ok && file_exists(hive)) ok = pc::_dos_setfileattr(hive, 0) == 0;
  pc::Stream* out = ok ? pc::fopen(hive, "wb") : nullptr;
  ok = out != nullptr && copy_stream(in, out);
  pc::fclose(in);
  if (out != nullptr && pc::fclose(out) != 0) ok = 0;
  return ok && pc::_dos_setfileattr(hive, static_cast<unsigned>(attr)) == 0;
}

// 1 when the set-up of digit (0: the first start) is still to be done.
int still_to_do(const SystemListHeader& header, int digit) {
  if (digit == 0) return header.current_system == 0;
  PendingSetup pending[kPendingSetupSize];
  const int n = pending_setups(header, pending);
  for (int i = 0; i < n; ++i)
    if (pending[i].number == digit) return 1;
  return 0;
}

}  // namespace

int back_up_hives(int digit) {
  const HiveNames names(digit);
  return back_up(names.hive[0], names.copy[0]) && back_up(names.hive[1], names.copy[1]);
}

int restore_cut_off_setups(const SystemListHeader& header) {
  int ok = 1;
  int found = 0;
  for (int digit = 0; digit <= kMaxSystems; ++digit) {
    const HiveNames names(digit);
    const bool to_do = still_to_do(header, digit);
    for (int h = 0; h < 2; ++h) {
      if (!file_exists(names.copy[h])) continue;
      found = 1;
      // A copy is deleted only once its hive is sound again.
      if (to_do && !put_back(names.copy[h], names.hive[h])) {
        ok = 0;
        continue;
      }
      remove_file(names.copy[h]);
    }
  }
  if (found) remove_file(kRegScriptName);
  remove_file(kCopyBeingWritten);
  return ok;
}

void drop_hive_backups() {
  for (int digit = 0; digit <= kMaxSystems; ++digit) {
    const HiveNames names(digit);
    for (const char* copy : names.copy) remove_file(copy);
  }
}
