/*
 * Takes the boot from the start-up checks to the menus, in an order where later steps rely on
 * earlier ones. Failures reported as plain text come before graphics mode or leave it first; later
 * ones go through refuse, which draws a message box. The open win_str stream and header_copy,
 * filled from it, then steer the rest: undoing cut-off work, the first-start hint or the
 * countdown, and loading the system menu. run_countdown hands back a list position to switch to,
 * or 0 to go on to the menus.
 */
#include "boot/boot_main.h"

#include "boot/boot_state.h"
#include "boot/hive_backup.h"
#include "boot/menus.h"
#include "boot/switch_journal.h"
#include "boot/switch_system.h"
#include "common/auto_boot.h"
#include "common/routines.h"
#include "common/system_list.h"
#include "platform/bgi.h"
#include "platform/bios.h"
#include "toolkit/font/cclib_font.h"
#include "toolkit/graphics/draw.h"
#include "toolkit/graphics/file_checks.h"
#include "toolkit/graphics/graphics_init.h"
#include "toolkit/graphics/mouse.h"
#include "toolkit/graphics/panel.h"
#include "toolkit/graphics/speaker.h"
#include "toolkit/memory/bmp.h"
#include "toolkit/windows/message_box.h"

namespace {

constexpr std::int16_t kToneHz = 1068;
constexpr std::int16_t kLastToneHz = 2000;
constexpr std::int16_t kToneMs = 188;
constexpr std::int16_t kBarWidth = 360;

void tone(std::int16_t hz) {
  if (!silent) play_tone(hz, kToneMs);
}

// Reads a waiting key; 1 when there was one.
int take_key() {
  // bioskey(1) only looks, so the test does not block; bioskey(0) then removes that one key from
  // the buffer.
  if (!pc::bioskey(1)) return 0;
  pc::bioskey(0);
  return 1;
}

// Half a second, then 1 when a key or a pointer move cancels the countdown.
int wait_and_test(std::int16_t start_x, std::int16_t start_y) {
  pc::delay(500);
  if (take_key()) return 1;
  std::int16_t x = 0;
  std::int16_t y = 0;
  mouse_get_pos(&x, &y);
  return x != start_x || y != start_y;
}

[[noreturn]] void refuse(const char* text) {
  message_box("操作失败", text, 1, 14, 9);
  quit_to_dos();
}

}  // namespace

std::int16_t run_countdown(std::int16_t system_count) {
  std::int16_t start_x = 0;
  std::int16_t start_y = 0;
  // Taken once before the first tick; each later test compares with this point, so any difference
  // in x or y cancels.
  mouse_get_pos(&start_x, &start_y);
  AutoBootSetting setting;
  if (!read_auto_boot_setting(setting) || !auto_boot_setting_valid(setting, system_count)) return 0;

  const std::int16_t cx = static_cast<std::int16_t>(pc::getmaxx() / 2);
  const std::int16_t cy = static_cast<std::int16_t>(pc::getmaxy() / 2);
  draw_panel({static_cast<std::int16_t>(cx - 200), static_cast<std::int16_t>(cy + 150),
              static_cast<std::int16_t>(cx + 200), static_cast<std::int16_t>(cy + 230), 7, 7, PANEL_RAISED, 0});
  draw_panel({static_cast<std::int16_t>(cx - 180), static_cast<std::int16_t>(cy + 165),
              static_cast<std::int16_t>(cx + 180), static_cast<std::int16_t>(cy + 205), 7, 15, PANEL_SUNKEN, 0});
  std::int16_t r = kBarWidth;
  const std::int16_t seconds = setting.wait_seconds;
  for (std::int16_t i = 0; i < seconds; ++i) {
    const bool last = i == seconds - 1;
    // The step is a whole-number division, so the last tick sets r to 0 to fill the bar exactly.
    // With 7 seconds the step is 51: r runs 309, 258, 207, 156, 105, 54, then 0, where subtraction
    // would leave 3.
    r = last ? 0 : static_cast<std::int16_t>(r - kBarWidth / seconds);
    tone(last ? kLastToneHz : kToneHz);
    draw_panel({static_cast<std::int16_t>(cx - 178), static_cast<std::int16_t>(cy + 168),
                static_cast<std::int16_t>(cx + 180 - r), static_cast<std::int16_t>(cy + 202), 7, 7, PANEL_RAISED,
                0});
    // Covers the number of the previous tick before the new one is printed.
    draw_panel({static_cast<std::int16_t>(cx - 10), static_cast<std::int16_t>(cy + 207),
                static_cast<std::int16_t>(cx + 10), static_cast<std::int16_t>(cy + 222), 7, 7, PANEL_RAISED, 0});
    font_printf(static_cast<std::int16_t>(cx + 14), static_cast<std::int16_t>(cy + 207), 0, "秒后自动启动");
    print_at(static_cast<std::int16_t>(cx - 3), static_cast<std::int16_t>(cy + 211), 0, "%d", seconds - i - 1);
    // Two half-second waits make one tick; a cancel seen in the first skips the second.
    if (wait_and_test(start_x, start_y) || wait_and_test(start_x, start_y)) return 0;
  }
  return setting.system_position;
}

void boot_main() {
  if (file_exists(kLoginOffFlagPath)) pc::exit(0);
  if (pc::getenv("windir")) {
    pc::puts("程序必须在纯DOS下执行");
    quit_to_dos();
  }
  init_graphics(0);
  set_common_program(Program::Boot);
  const char* folder = pc::getenv("winbootdir");
  if (!folder) {
    // Graphics mode is already on here, so it is left before the text is printed.
    pc::closegraph();
    pc::puts("没有设置 winbootdir, 找不到 Windows 文件夹");
    quit_to_dos();
  }
  pc::system("c:\\kobatre\\mouse.com/u >nul");
  font_open("c:\\kobatre\\");
  if (!take_windows_folder(folder)) refuse("Windows 文件夹的名称不能使用");

  // A read-only attribute would make the "r+b" open below fail. The result is not tested: a
  // missing list shows up at the open.
  pc::_dos_setfileattr(kSystemListPath, 0);
  pc::_dos_setfileattr(kAccountPath, 0);
  pc::Stream* list = pc::fopen(kSystemListPath, "r+b");
  if (!list || !read_system_list_header(list, header_copy)) {
    if (list) pc::fclose(list);
    refuse("系统列表文件 win_str 已损坏或不存在");
  }
  current_number = header_copy.current_system;
  // A switch cut off by a reset or a power failure is undone before anything
  // else reads the Windows folder; one that cannot be undone now stays
  // recorded, and every switch is refused until it is.
  finish_interrupted_switch(header_copy.current_system);
  // The hives of a registry set-up cut off during its import are put back.
  restore_cut_off_setups(header_copy);
  mouse_init();
  silent = file_exists(kSoundOffFlagPath) ? 1 : 0;
  tone(kToneHz);

  if (current_number == 0) {
    // Drops up to nine keys typed ahead, so they are not left waiting when the hint appears.
    for (int i = 0; i < 9; ++i) take_key();
    message_box("操作提示", "出现[系统登录] 后,点击左上角'X'或按Esc键,可进入[用户菜单]", 1, 14, 9);
  } else if (header_copy.pending_setup[0] == '\0' && file_exists(kAutoBootPath)) {
    // Position 0 means no switch, and the list stays open for load_system_list below.
    if (std::int16_t position = run_countdown(header_copy.system_count)) {
      pc::fclose(list);
      switch_system(position);
    }
  }

  mouse_hide();
  show_bmp(header_copy.background_path, 0, 0);
  mouse_show();
  load_system_list(list);
  pc::fclose(list);
  take_key();
  take_key();
  for (;;) {
    mouse_set_pos(38, 38);
    run_system_menu();
    mouse_set_pos(38, 38);
    run_user_menu();
  }
}
