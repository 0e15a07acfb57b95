// The machine's own environment (COMSPEC, PATH, windir, winbootdir), never the
// host's. Names match without regard to case; the order of setting is kept.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pc {
class StateFile;
}

namespace pc::dos {

class Environment {
 public:
  const std::string* find(const std::string& name) const;
  // getenv(): a pointer that stays valid until the variable is set again.
  char* c_str(const std::string& name);
  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);
  void clear() { vars_.clear(); }
  const std::vector<std::pair<std::string, std::string>>& vars() const { return vars_; }

  void save(StateFile& s) const;
  void load(const StateFile& s);

 private:
  std::vector<std::pair<std::string, std::string>> vars_;
  std::vector<std::unique_ptr<std::string>> kept_;  // backing store of c_str results
};

}  // namespace pc::dos
