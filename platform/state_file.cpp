/*
 * Keeps named text values and named binary blobs in memory and carries them through one host file.
 * Text values sit in a list that holds repeated keys in the order they were put; blobs sit in a
 * map, where a later one replaces the earlier. write passes each text value through escape so that
 * it fits on one line, and read turns it back with unescape. Blob bytes go out raw behind their
 * size.
 */
#include "platform/state_file.h"

#include <fstream>
#include <sstream>

namespace pc {

namespace {

std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    // The backslash is doubled too, so that a stored backslash followed by the letter n is not
    // read back as a line end.
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A lone backslash at the end of the text is kept as it stands.
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

void StateFile::put(const std::string& key, const std::string& value) {
  values_.emplace_back(key, value);
}

void StateFile::put_int(const std::string& key, long long value) {
  put(key, std::to_string(value));
}

void StateFile::put_blob(const std::string& key, const std::vector<std::uint8_t>& bytes) {
  blobs_[key] = bytes;
}

bool StateFile::has(const std::string& key) const {
  for (const auto& kv : values_)
    if (kv.first == key) return true;
  return blobs_.count(key) != 0;
}

std::string StateFile::get(const std::string& key, const std::string& fallback) const {
  // Searches from the back, so the value put last wins when a key repeats.
  for (auto it = values_.rbegin(); it != values_.rend(); ++it)
    if (it->first == key) return it->second;
  return fallback;
}

long long StateFile::get_int(const std::string& key, long long fallback) const {
  std::string v = get(key, "");
  if (v.empty()) return fallback;
  try {
    // Base 0 lets the prefix choose: 0x1F gives 31 and 010 gives 8. Text that is no number, or is
    // out of range, throws and ends in the fallback.
    return std::stoll(v, nullptr, 0);
  } catch (...) {
    return fallback;
  }
}

std::vector<std::string> StateFile::get_all(const std::string& key) const {
  std::vector<std::string> out;
  for (const auto& kv : values_)
    if (kv.first == key) out.push_back(kv.second);
  return out;
}

std::vector<std::uint8_t> StateFile::get_blob(const std::string& key) const {
  auto it = blobs_.find(key);
  return it == blobs_.end() ? std::vector<std::uint8_t>{} : it->second;
}

bool StateFile::write(const std::string& host_path) const {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (const auto& kv : values_) out << kv.first << ' ' << escape(kv.second) << '\n';
  for (const auto& kv : blobs_) {
    out << "blob " << kv.first << ' ' << kv.second.size() << '\n';
    out.write(reinterpret_cast<const char*>(kv.second.data()),
              static_cast<std::streamsize>(kv.second.size()));
    out << '\n';
  }
  // Flushed before the state is tested, so that a failure to write buffered bytes still shows in
  // the result.
  out.flush();
  return static_cast<bool>(out);
}

bool StateFile::read(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return false;
  // The old contents go only once the file is open. A blob cut short later returns false with the
  // entries read so far kept.
  values_.clear();
  blobs_.clear();
  std::string line;
  while (std::getline(in, line)) {
    std::size_t sp = line.find(' ');
    std::string key = line.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (key == "blob") {
      std::istringstream ss(rest);
      std::string name;
      std::size_t size = 0;
      ss >> name >> size;
      std::vector<std::uint8_t> bytes(size);
      in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
      if (static_cast<std::size_t>(in.gcount()) != size) return false;
      in.get();  // the line end after the bytes
      blobs_[name] = std::move(bytes);
    } else if (!key.empty()) {
      values_.emplace_back(key, unescape(rest));
    }
  }
  return true;
}

}  // namespace pc
