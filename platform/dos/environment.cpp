/*
 * Holds the variables as an ordered list of pairs, scanned from the front without regard to case,
 * and saves and restores it as NAME=value entries.
 */
#include "platform/dos/environment.h"

#include <strings.h>

#include "platform/state_file.h"

namespace pc::dos {

namespace {
bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}
}  // namespace

const std::string* Environment::find(const std::string& name) const {
  for (const auto& kv : vars_)
    if (same_name(kv.first, name)) return &kv.second;
  return nullptr;
}

char* Environment::c_str(const std::string& name) {
  const std::string* v = find(name);
  if (!v) return nullptr;
  // Each call makes its own heap copy, so later calls, set() or unset() leave earlier pointers
  // intact.
  kept_.push_back(std::make_unique<std::string>(*v));
  return kept_.back()->data();
}

void Environment::set(const std::string& name, const std::string& value) {
  for (auto& kv : vars_) {
    if (same_name(kv.first, name)) {
      // Overwriting in place keeps the position and the first spelling: setting path after PATH
      // leaves the name PATH.
      kv.second = value;
      return;
    }
  }
  vars_.emplace_back(name, value);
}

void Environment::unset(const std::string& name) {
  for (auto it = vars_.begin(); it != vars_.end(); ++it) {
    if (same_name(it->first, name)) {
      // The erase invalidates the iterator, so the loop must end here.
      vars_.erase(it);
      return;
    }
  }
}

void Environment::save(StateFile& s) const {
  for (const auto& kv : vars_) s.put("env", kv.first + "=" + kv.second);
}

void Environment::load(const StateFile& s) {
  vars_.clear();
  for (const auto& line : s.get_all("env")) {
    // Only the first '=' splits, so A=B=C gives A the value B=C.
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    vars_.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
}

}  // namespace pc::dos
