// Implements: the in-memory TextFile.
// Relies on platform/status.h for the DOS failure names.
#include "platform/virtual/memory_files.h"

#include <cstring>

namespace {
// Builds the map key for a file, so "menu.dat" and "MENU.DAT" name one file. Every lookup, insert
// and erase here must go through it.
std::string key(const char* name, size_t length) {
  std::string out(name, length);
  for (char& c : out) c = asciiUpper(c);
  return out;
}
}  // namespace

// A file already there keeps its map entry and only has its contents assigned.
void MemoryFiles::put(const std::string& name, std::string bytes) {
  files_[key(name.data(), name.size())] = std::move(bytes);
}

// The pointer leads to the map's own string, so it shows later writes. Adding other files does not
// move it, but erasing this one ends it.
const std::string* MemoryFiles::find(const std::string& name) const {
  const auto it = files_.find(key(name.data(), name.size()));
  return it == files_.end() ? nullptr : &it->second;
}

bool MemoryFiles::isOpen(int channel) const {
  return channel >= 1 && channel <= kChannelCount && channels_[channel - 1].mode != Mode::Closed;
}

// Turns a 1-based channel number into its slot, or null when out of range, which callers must test
// for.
MemoryFiles::Channel* MemoryFiles::channelFor(int channel) {
  if (channel < 1 || channel > kChannelCount) return nullptr;
  return &channels_[channel - 1];
}

// The channel is checked before the file is touched, so an open refused for its channel neither
// creates nor empties a file.
Status MemoryFiles::open(const Text& path, int channel, Mode mode) {
  Channel* c = channelFor(channel);
  if (!c) return Status::failure(dos_error::kIllegalFunctionCall);
  if (c->mode != Mode::Closed) return Status::failure(dos_error::kFileAlreadyOpen);
  const std::string name = key(path.c_str(), path.length());
  auto it = files_.find(name);
  if (mode == Mode::Reading && it == files_.end()) return Status::failure(dos_error::kFileNotFound);
  if (mode == Mode::Writing) {
    // emplace gives back the existing entry when the name is known, so one path serves new and old
    // files; clear then empties an old one.
    it = files_.emplace(name, std::string()).first;
    it->second.clear();
  }
  *c = Channel{mode, &it->second, 0};
  return Status();
}

Status MemoryFiles::openForReading(const Text& path, int channel) {
  return open(path, channel, Mode::Reading);
}

Status MemoryFiles::openForWriting(const Text& path, int channel) {
  return open(path, channel, Mode::Writing);
}

// End of file is a success with `got` 0. With 10 bytes in the file, position 4, capacity 8 and a
// chunk of 3, the 6 bytes left are cut to 3 and the position becomes 7.
Status MemoryFiles::read(int channel, char* buffer, unsigned capacity, unsigned& got) {
  got = 0;
  Channel* c = channelFor(channel);
  if (!c || c->mode != Mode::Reading) return Status::failure(dos_error::kIllegalFunctionCall);
  size_t n = c->file->size() - c->position;
  if (n > capacity) n = capacity;
  if (chunk_ && n > chunk_) n = chunk_;
  got = static_cast<unsigned>(n);
  if (got) std::memcpy(buffer, c->file->data() + c->position, got);
  c->position += got;
  return Status();
}

Status MemoryFiles::write(int channel, const char* data, unsigned length) {
  Channel* c = channelFor(channel);
  if (!c || c->mode != Mode::Writing) return Status::failure(dos_error::kIllegalFunctionCall);
  c->file->append(data, length);
  return Status();
}

// Closing a channel that is closed or out of range also succeeds.
Status MemoryFiles::closeFile(int channel) {
  Channel* c = channelFor(channel);
  if (c) *c = Channel();
  return Status();
}

Status MemoryFiles::checkWritable(const Text& path, bool& made) {
  const std::string name = key(path.c_str(), path.length());
  made = files_.count(name) == 0 && files_.emplace(name.substr(0, name.size() - 1) + "$", "").second;
  return Status();
}

Status MemoryFiles::driveSpace(char, DriveSpace& space) {
  space.freeBytes = 0xFFFFFFFFu;
  space.clusterBytes = 1;
  return Status();
}

Status MemoryFiles::removeFile(const Text& path) {
  return files_.erase(key(path.c_str(), path.length())) ? Status()
                                                        : Status::failure(dos_error::kFileNotFound);
}

Status MemoryFiles::replaceFile(const Text& from, const Text& to) {
  const auto it = files_.find(key(from.c_str(), from.length()));
  if (it == files_.end()) return Status::failure(dos_error::kFileNotFound);
  // The bytes are taken out before the erase destroys their string. Inserting last also lets a
  // file replace itself without loss.
  std::string bytes = std::move(it->second);
  files_.erase(it);
  files_[key(to.c_str(), to.length())] = std::move(bytes);
  return Status();
}
