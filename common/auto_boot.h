// The automatic start: the file delay holds one AutoBootSetting, written whole
// by the management program and acted on by the boot program only when it
// is valid for the system list.
#pragma once
#include "common/records.h"

// Reads delay; 0 when it is missing or shorter than a setting.
int read_auto_boot_setting(AutoBootSetting& setting);
// Writes delay whole (4 bytes), creating it afresh; 0 when not all were written.
int write_auto_boot_setting(const AutoBootSetting& setting);
// 1 when the countdown is 0 to 9 and the position names one of system_count
// entries (at most 9).
int auto_boot_setting_valid(const AutoBootSetting& setting, int system_count);
