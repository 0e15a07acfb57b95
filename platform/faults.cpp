/*
 * Counts renames and drive changes against 1-based trigger numbers and meters file growth against
 * a byte budget. Only the power cut acts here; the other checks just return a verdict. Limits and
 * counters are saved together, so a reloaded run keeps its count.
 */
#include "platform/faults.h"

#include <algorithm>

#include "platform/dos/filesystem.h"
#include "platform/machine.h"
#include "platform/session.h"
#include "platform/state_file.h"

namespace pc {

bool Faults::next_rename_fails() {
  ++renames;
  return fail_rename_at > 0 && renames == fail_rename_at;
}

void Faults::before_drive_change() {
  ++changes;
  // Equality makes the cut fire at one count only.
  if (power_cut_at <= 0 || changes != power_cut_at) return;
  Machine& m = machine();
  m.flush_screen_text();
  m.speaker.stop_sounding();
  m.transcript.power_cut(changes);
  end_machine_run(EndReason::PowerCut);
}

std::uint32_t Faults::bytes_that_fit(std::uint64_t size, std::uint32_t pos, std::uint32_t len) {
  if (disk_free < 0) return len;
  const std::uint64_t end = static_cast<std::uint64_t>(pos) + len;
  // Overwriting existing bytes costs nothing: with size 100, pos 90, len 30 and disk_free 5,
  // growth is 20, room 5, and 15 bytes fit.
  const std::uint64_t growth = end > size ? end - size : 0;
  const std::uint64_t room = std::min<std::uint64_t>(growth, static_cast<std::uint64_t>(disk_free));
  disk_free -= static_cast<long>(room);
  return static_cast<std::uint32_t>(len - (growth - room));
}

bool Faults::copy_fails(const std::string& file_name) const {
  // Only the argument is upper-cased, so the set must already hold upper-case names.
  return fail_copy_names.count(dos::dos_upper(file_name)) != 0;
}

void Faults::save(StateFile& s) const {
  s.put_int("faults.rename_at", fail_rename_at);
  s.put_int("faults.renames", renames);
  for (const auto& n : fail_copy_names) s.put("faults.copy", n);
  s.put_int("faults.disk_full", disk_full ? 1 : 0);
  s.put_int("faults.disk_free", disk_free);
  s.put_int("faults.power_cut_at", power_cut_at);
  s.put_int("faults.changes", changes);
}

void Faults::load(const StateFile& s) {
  fail_rename_at = s.get_int("faults.rename_at");
  renames = s.get_int("faults.renames");
  fail_copy_names.clear();
  for (const auto& n : s.get_all("faults.copy")) fail_copy_names.insert(n);
  disk_full = s.get_int("faults.disk_full") != 0;
  // Absent means no limit; 0 would forbid all growth.
  disk_free = static_cast<long>(s.get_int("faults.disk_free", -1));
  power_cut_at = s.get_int("faults.power_cut_at");
  changes = s.get_int("faults.changes");
}

}  // namespace pc
