/*
 * Loads, stores and checks the one small record of the automatic start; neither reading nor
 * writing tests the values, so a caller has to ask auto_boot_setting_valid before acting on them.
 */
#include "common/auto_boot.h"

#include "common/shared_file.h"

int read_auto_boot_setting(AutoBootSetting& setting) {
  std::uint8_t bytes[kAutoBootSettingSize];
  pc::Stream* s = open_shared_file(kAutoBootPath, "rb");
  if (!s) return 0;
  const int ok = read_at(s, 0, bytes, sizeof bytes);
  pc::fclose(s);
  if (ok) unpack_auto_boot_setting(bytes, setting);
  return ok;
}

int write_auto_boot_setting(const AutoBootSetting& setting) {
  std::uint8_t bytes[kAutoBootSettingSize];
  pack_auto_boot_setting(setting, bytes);
  pc::_dos_setfileattr(kAutoBootPath, 0);
  pc::Stream* s = pc::fopen(kAutoBootPath, "wb");
  if (!s) return 0;
  const int ok = write_at(s, 0, bytes, sizeof bytes);
  // The stream is closed even after a failed write, and either failure gives 0.
  return pc::fclose(s) == 0 ? ok : 0;
}

// With system_count 3, position 3 passes and 4 does not.
int auto_boot_setting_valid(const AutoBootSetting& setting, int system_count) {
  return setting.wait_seconds >= 0 && setting.wait_seconds <= 9 &&
                 setting.system_position >= 1 && setting.system_position <= kMaxSystems &&
                 setting.system_position <= system_count
             ? 1
             : 0;
}
