// The machine state as it passes between the runner and the programs it
// starts: named text values and named binary blobs in one file.
//
// Format: lines "key value" (value up to the line end, bytes kept as they
// are but for the escapes \\ \n \r), and "blob key SIZE" followed by SIZE raw
// bytes and a line end. Keys may repeat; get_all gives them in order.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pc {

class StateFile {
 public:
  void put(const std::string& key, const std::string& value);
  void put_int(const std::string& key, long long value);
  void put_blob(const std::string& key, const std::vector<std::uint8_t>& bytes);

  bool has(const std::string& key) const;
  std::string get(const std::string& key, const std::string& fallback = "") const;
  long long get_int(const std::string& key, long long fallback = 0) const;
  std::vector<std::string> get_all(const std::string& key) const;
  std::vector<std::uint8_t> get_blob(const std::string& key) const;

  // Host file I/O; false on a host failure.
  bool write(const std::string& host_path) const;
  bool read(const std::string& host_path);

 private:
  std::vector<std::pair<std::string, std::string>> values_;
  std::map<std::string, std::vector<std::uint8_t>> blobs_;
};

}  // namespace pc
