// STUB: replaced by the file system implementation.
#include "platform/dos/filesystem.h"
namespace pc::dos {
struct FileSystem::Impl {};
FileSystem::FileSystem() : impl_(std::make_unique<Impl>()) {}
FileSystem::~FileSystem() = default;
bool FileSystem::map_drive(char, const std::string&) { return false; }
void FileSystem::set_drive_state(char, DriveState) {}
DriveState FileSystem::drive_state(char) const { return DriveState::Absent; }
bool FileSystem::drive_mapped(char) const { return false; }
std::string FileSystem::host_root(char) const { return ""; }
int FileSystem::set_current_drive(char) { return kInvalidDrive; }
std::string FileSystem::current_dir(char) const { return "C:\\"; }
int FileSystem::change_dir(const std::string&) { return kPathNotFound; }
std::string FileSystem::full_path(const std::string&, int*) const { return ""; }
std::string FileSystem::host_path(const std::string&, int*) const { return ""; }
bool FileSystem::exists(const std::string&) const { return false; }
bool FileSystem::is_dir(const std::string&) const { return false; }
int FileSystem::get_attr(const std::string&, std::uint8_t&) const { return kFileNotFound; }
int FileSystem::set_attr(const std::string&, std::uint8_t) { return kFileNotFound; }
int FileSystem::make_dir(const std::string&) { return kPathNotFound; }
int FileSystem::remove_dir(const std::string&) { return kPathNotFound; }
int FileSystem::remove_file(const std::string&) { return kFileNotFound; }
int FileSystem::rename(const std::string&, const std::string&) { return kFileNotFound; }
int FileSystem::find(const std::string&, std::uint8_t, std::vector<DirEntry>&) const { return kNoMoreFiles; }
int FileSystem::open(const std::string&, Access, int&) { return kFileNotFound; }
int FileSystem::create(const std::string&, std::uint8_t, int&) { return kPathNotFound; }
int FileSystem::read(int, void*, std::uint32_t, std::uint32_t&) { return kInvalidHandle; }
int FileSystem::write(int, const void*, std::uint32_t, std::uint32_t&) { return kInvalidHandle; }
int FileSystem::seek(int, std::int64_t, int, std::uint32_t&) { return kInvalidHandle; }
int FileSystem::close(int) { return kInvalidHandle; }
void FileSystem::close_all() {}
bool FileSystem::handle_is_device(int) const { return false; }
void FileSystem::save(StateFile&) const {}
void FileSystem::load(const StateFile&) {}
void FileSystem::reset() {}
bool wildcard_match(const std::string&, const std::string&) { return false; }
std::string dos_upper(const std::string& n) { return n; }
}  // namespace pc::dos
