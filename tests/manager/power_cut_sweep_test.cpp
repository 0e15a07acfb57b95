// Each change the management program makes, cut off by a power failure at
// every change to the drive in turn (--power-cut K for K = 1, 2, ... until a
// run ends by itself), then the program run again by the person: the same
// change once more when the first run left it undone, else only the login.
// After the cut and after the second run the data must be whole:
// - every entry of win_str but the live one has its stored files and its
//   folder, and no two entries share a number;
// - no number that no entry carries and that is not live has stored files or
//   a folder;
// - each pending set-up digit is the number of the entry it belongs to;
// - user (or a lone user2, which the programs take back as user) holds every
//   account of the drive, names and passwords as they were, each allowed the
//   systems it was allowed before that are still listed, no other;
// - the countdown names the system it named, or none once that one is gone.
// After the second run the change is also done. Right after the cut, while
// the change is unfinished, nobody may start a system he could not start
// before, nor the countdown another system.
//
// The cut points of an operation are shared among shards, each a ctest test
// of its own, so that they run in parallel; under the sanitizers a shard
// takes only every fifth of its points.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/manager/manager_fixture.h"

namespace manager_test {
namespace {

constexpr int kStride = kpc_test::kPowerCutStride;
constexpr int kShards = 4;

std::string tabs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "key tab\n";
  return s;
}

enum class Operation { CreateSystem, CreateUser, DeleteUser, DeleteSystem };

struct OperationCase {
  Operation op;
  const char* name;
  std::string script;  // from the start of the program to its end
};

const OperationCase kOperations[] = {
    {Operation::CreateSystem, "create system", create_system_script(1, "NEWSYS", false) + closed_boxes(1)},
    {Operation::CreateUser, "create user",
     admin_login() + menu_item(2) +
         "text zhao\nkey tab\ntext 7531\nkey tab\ntext 7531\nkey tab\nkey down\nkey space\nkey enter\nwait 500\n"
         "key enter\nwait 500\n" + quit()},
    {Operation::DeleteUser, "delete user",
     admin_login() + menu_item(4) + "key down\nkey down\n" + tabs(6) + "key enter\nwait 500\n" + quit()},
    {Operation::DeleteSystem, "delete system",
     admin_login() + menu_item(3) + "key down\n" + tabs(8) + "key enter\nwait 500\nkey enter\nwait 800\n" +
         "key enter\nwait 300\nkey esc\nwait 500\n" + quit()},
};

// The number of the system the removal takes away.
constexpr int kRemovedNumber = 2;

const char* const kStoredMiddles[] = {"USER", "SYS", "WIN", "INI", "PRO", "CLA"};

class PowerCutSweep : public ManagerRun, public ::testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  // What the drive held before the change: the accounts by name (the record,
  // and the numbers of the systems it may start) and the countdown's system.
  struct Account {
    std::string password;  // stored form
    std::set<int> numbers;
  };

  void SetUp() override {
    ManagerRun::SetUp();
    // A countdown on GAMES (position 3), which a removal of 办公 moves up.
    write(kobatre("DELAY"), std::string("\x05\x00\x03\x00", 4));
    base_ = c_;
    accounts_before_ = account_map();
    delay_number_ = number_at(3);
  }

  // A fresh copy of the drive as SetUp left it.
  void copy_base() {
    c_ = dir_.path() / ("k" + std::to_string(++copies_));
    fs::copy(base_, c_, fs::copy_options::recursive);
  }

  int number_at(int position) const {
    const std::vector<SystemEntry> list = systems();
    const std::size_t count = static_cast<std::size_t>(header()->system_count);
    if (position < 1 || static_cast<std::size_t>(position) > std::min(count, list.size())) return 0;
    return list[static_cast<std::size_t>(position - 1)].number;
  }

  // The accounts of user, or of a lone user2.
  std::map<std::string, Account> account_map() const {
    fs::path file = kobatre("USER");
    if (!fs::exists(file)) file = kobatre("USER2");
    std::map<std::string, Account> out;
    if (!fs::exists(file)) return out;
    for (const AccountEntry& a : records(read(file), 0, unpack_account_entry)) {
      Account mine;
      mine.password.assign(a.password, sizeof a.password);
      for (int w = 0; w < kAllowedSystemsCount && a.allowed_systems[w] != 0; ++w)
        mine.numbers.insert(number_at(a.allowed_systems[w]));
      out[a.name] = mine;
    }
    return out;
  }

  bool stored_file(int d, const char* middle) const {
    return fs::exists(windows(("VUD" + std::string(middle) + std::to_string(d)).c_str()));
  }
  bool folder(int d) const { return fs::exists(kobatre(("WIN98" + std::to_string(d)).c_str())); }

  // Empty when the drive is whole, else what is wrong with it.
  std::string faults(Operation op) const {
    std::string out;
    const std::optional<SystemListHeader> h = header();
    if (!h) return "win_str has no header\n";
    std::vector<SystemEntry> list = systems();
    if (list.size() < static_cast<std::size_t>(h->system_count)) return "win_str is short of its count\n";
    list.resize(static_cast<std::size_t>(h->system_count));
    std::set<int> listed;
    for (const SystemEntry& e : list) {
      if (!listed.insert(e.number).second) out += "two entries numbered " + std::to_string(e.number) + "\n";
      if (e.number == h->current_system) continue;
      for (const char* middle : {"USER", "SYS", "WIN", "INI"})
        if (!stored_file(e.number, middle)) out += "entry " + std::to_string(e.number) + " lacks VUD" + middle + "\n";
      if (!folder(e.number)) out += "entry " + std::to_string(e.number) + " lacks its folder\n";
    }
    for (int d = 1; d <= kMaxSystems; ++d) {
      if (listed.count(d) || d == h->current_system) continue;
      for (const char* middle : kStoredMiddles)
        if (stored_file(d, middle)) out += "unlisted " + std::to_string(d) + " has VUD" + middle + "\n";
      if (folder(d)) out += "unlisted " + std::to_string(d) + " has its folder\n";
    }
    const std::size_t pending = strnlen(h->pending_setup, sizeof h->pending_setup);
    for (std::size_t i = 0; i < pending; ++i) {
      const long at = static_cast<long>(list.size()) - static_cast<long>(pending) + static_cast<long>(i);
      if (at < 0 || list[static_cast<std::size_t>(at)].number != h->pending_setup[i] - '0')
        out += std::string("pending digit ") + h->pending_setup[i] + " is not its entry's\n";
    }
    const std::map<std::string, Account> now = account_map();
    for (const auto& [name, before] : accounts_before_) {
      const auto it = now.find(name);
      if (it == now.end()) {
        if (!(op == Operation::DeleteUser && name == "li")) out += "account " + name + " lost\n";
        continue;
      }
      if (it->second.password != before.password) out += "password of " + name + " changed\n";
      std::set<int> allowed;
      for (int n : before.numbers)
        if (listed.count(n)) allowed.insert(n);
      if (it->second.numbers != allowed) out += "systems of " + name + " changed\n";
    }
    for (const auto& [name, account] : now)
      if (!accounts_before_.count(name) && !(op == Operation::CreateUser && name == "zhao"))
        out += "account " + name + " appeared\n";
    const std::optional<AutoBootSetting> d = delay();
    const int delay_number = d ? number_at(d->system_position) : 0;
    if (delay_number != (listed.count(delay_number_) ? delay_number_ : 0)) out += "the countdown moved\n";
    return out;
  }

  // Empty when nobody may start a system he could not start before and the
  // countdown names no other system than its own, as the boot program reads
  // the drive; else who or what.
  std::string leaks() const {
    std::string out;
    for (const auto& [name, account] : account_map()) {
      const auto before = accounts_before_.find(name);
      if (before == accounts_before_.end()) continue;
      for (int n : account.numbers)
        if (n != 0 && !before->second.numbers.count(n)) out += name + " may start system " + std::to_string(n) + "\n";
    }
    const std::optional<AutoBootSetting> d = delay();
    const int delay_number = d ? number_at(d->system_position) : 0;
    if (delay_number != 0 && delay_number != delay_number_)
      out += "the countdown starts system " + std::to_string(delay_number) + "\n";
    return out;
  }

  // The change is there.
  bool done(Operation op) const {
    const std::vector<SystemEntry> list = systems();
    const int count = header() ? header()->system_count : 0;
    const std::map<std::string, Account> now = account_map();
    auto listed = [&](int number) {
      for (int p = 0; p < count && p < static_cast<int>(list.size()); ++p)
        if (list[static_cast<std::size_t>(p)].number == number) return true;
      return false;
    };
    switch (op) {
      case Operation::CreateSystem:
        for (int p = 0; p < count && p < static_cast<int>(list.size()); ++p)
          if (std::string(list[static_cast<std::size_t>(p)].name) == "NEWSYS") return true;
        return false;
      case Operation::CreateUser:
        return now.count("zhao") != 0;
      case Operation::DeleteUser:
        return now.count("li") == 0;
      case Operation::DeleteSystem:
        return !listed(kRemovedNumber);
    }
    return false;
  }

  fs::path base_;
  int copies_ = 0;
  std::map<std::string, Account> accounts_before_;
  int delay_number_ = 0;
};

TEST_P(PowerCutSweep, DataStaysWholeOrTheNextRunMendsIt) {
  const OperationCase& c = kOperations[std::get<0>(GetParam())];
  const int shard = std::get<1>(GetParam());
  int points = 0, whole = 0, repaired = 0, lost = 0;
  for (int k = 1 + shard * kStride;; k += kShards * kStride) {
    copy_base();
    const kpc_test::HostRun cut = run(c.script, {"--power-cut", std::to_string(k)});
    if (!has_line(cut, "power-cut " + std::to_string(k))) {
      // Fewer changes than k: the run went through.
      EXPECT_TRUE(ended(cut)) << joined(cut.lines);
      EXPECT_EQ(faults(c.op), "");
      EXPECT_TRUE(done(c.op));
      break;
    }
    ++points;
    const std::string after_cut = faults(c.op);
    EXPECT_EQ(leaks(), "") << "cut at " << k;
    const kpc_test::HostRun again = run(done(c.op) ? admin_login() + quit() : c.script);
    EXPECT_TRUE(ended(again)) << "cut at " << k << "\n" << joined(again.lines);
    if (!after_cut.empty()) std::printf("%s: after the cut at %d: %s", c.name, k, after_cut.c_str());
    const std::string after_again = faults(c.op);
    EXPECT_EQ(after_again, "") << "cut at " << k;
    EXPECT_TRUE(done(c.op)) << "cut at " << k;
    if (!after_again.empty()) {
      ++lost;
      std::printf("%s: cut at %d: %s", c.name, k, after_again.c_str());
    } else if (after_cut.empty()) {
      ++whole;
    } else {
      ++repaired;
    }
  }
  std::printf("%s, shard %d of %d: %d cut points, %d whole, %d repaired by a second run, %d lost\n", c.name,
              shard + 1, kShards, points, whole, repaired, lost);
}

std::string sweep_name(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  static const char* const kNames[] = {"CreateSystem", "CreateUser", "DeleteUser", "DeleteSystem"};
  return std::string(kNames[std::get<0>(info.param)]) + "Shard" + std::to_string(std::get<1>(info.param) + 1);
}

INSTANTIATE_TEST_SUITE_P(Operations, PowerCutSweep,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Range(0, kShards)), sweep_name);

}  // namespace
}  // namespace manager_test
