#include "boot/switch_system.h"

#include <cstdio>
#include <string_view>

#include "boot/boot_state.h"
#include "boot/switch_journal.h"
#include "common/routines.h"
#include "common/shared_file.h"
#include "common/system_list.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "toolkit/graphics/batch_runner.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/windows/message_box.h"

namespace {

constexpr const char* kMouseUnload = "c:\\kobatre\\mouse.com/0 >nul";
constexpr const char* kDiskScan = "scandisk /autofix/mono/nosave";
constexpr const char* kBatchFile = "_.bat";

// Live names in the order of the renames to the stored names.
constexpr const char* kLiveOrder[kSystemFileCount] = {"user.dat", "system.dat", "system.ini", "win.ini",
                                                      "protocol.ini"};
// Live names in the order their attributes are cleared.
constexpr const char* kClearOrder[kSystemFileCount] = {"user.dat", "system.dat", "win.ini", "protocol.ini",
                                                       "system.ini"};

const char* stem_of(const char* live) {
  for (const SystemFileName& f : kSystemFiles)
    if (std::string_view(f.live) == live) return f.stem;
  return "";
}

// stem followed by digit, in a buffer of its own.
struct StoredName {
  char text[16];
  StoredName(const char* stem, const char* digit) { std::snprintf(text, sizeof text, "%s%s", stem, digit); }
};

// The switch proper, in the Windows folder with win_str open, from the system
// live_number. Every change comes after the record of the switch is
// written; any failure undoes the switch from that record, as the next start
// would after a power failure.
std::int16_t switch_files(pc::Stream* list, const SystemEntry& entry, std::int16_t live_number) {
  char chosen[2];
  char live[2];
  if (!system_digit_text(entry.number, chosen) || !system_digit_text(live_number, live)) return SWITCH_FAILED;

  // Everything the renames need, before the first of them.
  if (!file_exists("system.dat") || switch_journal_present()) return SWITCH_FAILED;
  for (const SystemFileName& f : kSystemFiles) {
    if (std::string_view(f.live) != "protocol.ini" && !file_exists(StoredName(f.stem, chosen).text))
      return SWITCH_FAILED;
    unsigned attr = 0;
    if (pc::_dos_getfileattr(StoredName(f.stem, live).text, &attr) == 0) return SWITCH_FAILED;  // name taken
  }
  if (!write_switch_journal(live_number, entry.number)) return SWITCH_FAILED;

  for (const char* name : kClearOrder) clear_file_attributes(name);
  for (const SystemFileName& f : kSystemFiles) clear_suffixed_attributes(f.stem, chosen);

  bool ok = true;
  for (const char* name : kLiveOrder) {
    if (!ok) break;
    if (file_exists(name)) ok = pc::rename(name, StoredName(stem_of(name), live).text) == 0;
  }
  ok = ok && file_exists(StoredName("vudsys", live).text);
  for (const SystemFileName& f : kSystemFiles) {
    if (!ok) break;
    StoredName stored(f.stem, chosen);
    if (file_exists(stored.text)) ok = pc::rename(stored.text, f.live) == 0;
  }
  ok = ok && file_exists("system.dat");
  if (ok) {
    for (const SystemFileName& f : kSystemFiles) hide_suffixed_file(f.stem, live);
    SystemListHeader header;
    header.current_system = static_cast<std::uint8_t>(entry.number);
    ok = write_system_list_fields(list, header, kFieldCurrentSystem) == 1;
  }
  if (!ok) {
    finish_interrupted_switch(static_cast<std::uint8_t>(live_number));
    return SWITCH_FAILED;
  }
  delete_switch_journal();
  current_number = entry.number;
  return SWITCH_DONE;
}

// The number of the live system: current_number when an entry has it;
// otherwise, read from the Windows folder, the one entry whose stored files
// are not there; 0 when that is not one entry.
std::int16_t live_system_number(pc::Stream* list) {
  SystemListHeader header;
  if (!read_system_list_header(list, header)) return 0;
  std::int16_t found = 0;
  int without_stored = 0;
  for (int p = 1; p <= header.system_count; ++p) {
    SystemEntry e;
    if (!read_system_entry(list, p, e)) return 0;
    if (e.number == current_number) return current_number;
    char digit[2];
    if (system_digit_text(e.number, digit) && !file_exists(StoredName("vudsys", digit).text)) {
      found = e.number;
      ++without_stored;
    }
  }
  return without_stored == 1 ? found : 0;
}

[[noreturn]] void end_program() {
  mouse_hide();
  mouse_shutdown();
  pc::closegraph();
  pc::system(kMouseUnload);
  pc::exit(0);
}

// Turns the position into a template argument, so that an instance is a plain function without
// parameters that the table below can point to.
template <int P>
void switch_to() {
  switch_system(P);
}

}  // namespace

std::int16_t make_system_live(std::int16_t position) {
  const char* folder = windows_folder();
  if (position < 1 || position > kMaxSystems || !*folder || !change_drive_and_dir(folder, folder))
    return SWITCH_FAILED;
  pc::Stream* list = open_shared_file(kSystemListPath, "r+b");
  if (!list) return SWITCH_FAILED;
  SystemEntry entry;
  std::int16_t result = SWITCH_FAILED;
  if (read_system_entry(list, position, entry) == 1) {
    const std::int16_t live = live_system_number(list);
    if (live == 0) result = SWITCH_REFUSED;
    else if (entry.number == live) result = SWITCH_ALREADY_LIVE;
    else result = switch_files(list, entry, live);
  }
  pc::fclose(list);
  return result;
}

std::int16_t batch_file_writable() {
  unsigned attr = 0;
  // A missing file is no obstacle, as opening it for writing creates it; an existing one is
  // emptied by this test.
  if (pc::_dos_getfileattr(kBatchFile, &attr) == 0 && pc::_dos_setfileattr(kBatchFile, 0) != 0) return 0;
  pc::Stream* f = pc::fopen(kBatchFile, "w");
  if (!f) return 0;
  return pc::fclose(f) == 0 ? 1 : 0;
}

void switch_system(std::int16_t position) {
  const std::int16_t result = make_system_live(position);
  if (result == SWITCH_REFUSED) {
    message_box("操作失败", "系统列表记录的当前系统不存在,无法切换", 1, 14, 9);
    end_program();
  }
  if (result != SWITCH_FAILED) end_program();
  message_box("操作失败", "因磁盘有错误或碎片过多", 1, 14, 9);
  message_box("修复提示", "执行磁盘扫描修复错误后并整理碎片", 1, 14, 9);
  if (!batch_file_writable())
    message_box("修复提示", "请重启后手动执行 scandisk /autofix/mono/nosave", 1, 14, 9);
  mouse_hide();
  mouse_shutdown();
  pc::closegraph();
  pc::system(kMouseUnload);
  exit_and_run("", "", kDiskScan);
  pc::exit(0);
}

const SwitchAction switch_system_at[kMaxSystems + 1] = {
    nullptr,        switch_to<1>, switch_to<2>, switch_to<3>, switch_to<4>,
    switch_to<5>,   switch_to<6>, switch_to<7>, switch_to<8>, switch_to<9>};
