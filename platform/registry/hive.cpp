/*
 * Keeps the keys of one registry root as an ordered list and turns it into REGEDIT4 text and back.
 * Parsing, merging and set_string all change the list through apply, so they share the same rules
 * for matching, placing and overwriting. Value data is held as a ready right-hand side, quotes and
 * escapes included, which lets text() write it out unchanged. apply does not look at a section's
 * root; parse and merge check it before calling.
 */
#include "platform/registry/hive.h"

namespace pc::reg {

namespace {

// Whether path is key itself or lies under it.
bool within(const std::string& path, const std::string& key) {
  if (path.size() < key.size()) return false;
  if (fold(path.substr(0, key.size())) != fold(key)) return false;
  // The backslash test stops a mere prefix from matching: A\BC is not within A\B, but A\B\C is.
  return path.size() == key.size() || path[key.size()] == '\\';
}

}  // namespace

bool Hive::parse(const std::string& text, std::string& error) {
  // Cleared before anything can fail, so old keys do not survive a failed parse.
  keys_.clear();
  Script script;
  if (!parse_script(text, script, error)) return false;
  for (const Section& section : script.sections) {
    std::string fault;
    if (section.root != root_) {
      fault = std::string("a key of ") + root_name(section.root) + " in a hive of " + root_name(root_);
    } else if (section.remove) {
      fault = "a hive holds no key deletions";
    } else {
      for (const Entry& entry : section.entries) {
        if (entry.remove()) fault = "a hive holds no value deletions";
      }
    }
    if (!fault.empty()) {
      error = "line " + std::to_string(section.line) + ": " + fault;
      // Sections before the faulty one have already been applied and must go too.
      keys_.clear();
      return false;
    }
    apply(section);
  }
  return true;
}

bool Hive::merge(const Script& script) {
  bool touched = false;
  for (const Section& section : script.sections) {
    if (section.root != root_) continue;
    apply(section);
    touched = true;
  }
  return touched;
}

Hive::Key* Hive::find_key(const std::string& path) {
  for (Key& k : keys_) {
    if (same_name(k.path, path)) return &k;
  }
  return nullptr;
}

const Hive::Key* Hive::find_key(const std::string& path) const {
  for (const Key& k : keys_) {
    if (same_name(k.path, path)) return &k;
  }
  return nullptr;
}

// Cuts one piece at a time off the path until some listed key is the remaining parent or lies
// under it, then inserts after the last such key. With R\A, R\A\B and R\C listed, R\A\D has the
// parent R\A, whose last match is R\A\B at index 1, so it goes in at index 2. Returns an index
// because inserting can move the keys.
std::size_t Hive::insert_key(const std::string& path) {
  std::string parent = path;
  while (true) {
    std::size_t cut = parent.rfind('\\');
    if (cut == std::string::npos) break;
    parent.resize(cut);
    std::size_t last = keys_.size();
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      if (within(keys_[i].path, parent)) last = i;
    }
    if (last != keys_.size()) {
      keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(last + 1), Key{path, {}});
      return last + 1;
    }
  }
  keys_.push_back(Key{path, {}});
  return keys_.size() - 1;
}

void Hive::apply(const Section& section) {
  if (section.remove) {
    // Deletes the key with its whole subtree; a key that is not listed is no error.
    std::erase_if(keys_, [&](const Key& k) { return within(k.path, section.key); });
    return;
  }
  Key* key = find_key(section.key);
  if (!key) key = &keys_[insert_key(section.key)];
  for (const Entry& entry : section.entries) {
    auto it = key->values.begin();
    while (it != key->values.end() && !same_name(it->name, entry.name)) ++it;
    if (entry.remove()) {
      if (it != key->values.end()) key->values.erase(it);
    } else if (it != key->values.end()) {
      // Only the data changes, so the name keeps its first spelling and the value its place.
      it->data = entry.data;
    } else {
      key->values.push_back(entry);
    }
  }
}

void Hive::set_string(const std::string& key, const std::string& name, const std::string& value) {
  Section section;
  section.root = root_;
  section.key = canonical_key(key);
  // Data must be in right-hand-side form, so the plain text is escaped and quoted here.
  section.entries.push_back(Entry{name, "\"" + escape_string(value) + "\""});
  apply(section);
}

const std::string* Hive::find(const std::string& key, const std::string& name) const {
  const Key* k = find_key(key);
  if (!k) return nullptr;
  for (const Entry& e : k->values) {
    if (same_name(e.name, name)) return &e.data;
  }
  return nullptr;
}

std::string Hive::text() const {
  std::string out = "REGEDIT4\r\n\r\n";
  for (const Key& k : keys_) {
    out += "[" + k.path + "]\r\n";
    for (const Entry& e : k.values) {
      // The default value has an empty name and is written as a bare @.
      out += e.name.empty() ? std::string("@") : "\"" + escape_string(e.name) + "\"";
      out += "=" + e.data + "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

std::optional<std::string> hive_value(const std::string& hive_text, const std::string& key,
                                      const std::string& name) {
  std::optional<Root> root = key_root(key);
  if (!root) return std::nullopt;
  Hive hive(*root);
  std::string error;
  if (!hive.parse(hive_text, error)) return std::nullopt;
  const std::string* data = hive.find(key, name);
  if (!data) return std::nullopt;
  // Only string data begins with a quote. The outer pair is cut off before the escapes are undone.
  if (data->size() >= 2 && data->front() == '"') return unescape_string(data->substr(1, data->size() - 2));
  return *data;
}

}  // namespace pc::reg
