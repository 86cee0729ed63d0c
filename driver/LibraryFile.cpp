#include "driver/LibraryFile.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace LibraryFile {

namespace {

using TEhdr = ElfW(Ehdr);
using TPhdr = ElfW(Phdr);

// The loader cache as ldconfig writes it: a 48-byte header starting with this text, then
// `count` entries of 24 bytes (flags, name offset, path offset, an unused word, the
// hardware capabilities), then the strings; offsets count from the header's start.
const char CacheFile[] = "/etc/ld.so.cache";
const char CacheMagic[] = "glibc-ld.so.cache1.1";
constexpr std::size_t kCacheHeaderSize = 48;
constexpr std::size_t kCacheEntrySize = 24;
// A cache is well under a megabyte; anything far larger is not one.
constexpr std::uintmax_t kMaxCacheSize = 64u << 20;

class TFileHandle {
 public:
  explicit TFileHandle(int fd) : FFd(fd) {}
  ~TFileHandle() {
    if (FFd >= 0) close(FFd);
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int Fd() const { return FFd; }

 private:
  int FFd;
};

bool ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = pread(fd, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

// The ELF header of this program, as the loader mapped it.
const TEhdr* OwnHeader() {
  static const TEhdr* const header = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CheckFile), &info) == 0 || info.dli_fbase == nullptr)
      return static_cast<const TEhdr*>(nullptr);
    const auto* own = static_cast<const TEhdr*>(info.dli_fbase);
    return std::memcmp(own->e_ident, ELFMAG, SELFMAG) == 0 ? own : nullptr;
  }();
  return header;
}

// Whether an end offset (offset + size) lies within `fileSize`, without overflowing.
bool Inside(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
  return offset <= fileSize && size <= fileSize - offset;
}

std::vector<std::string> SearchDirectories() {
  std::vector<std::string> directories;
  void* const program = dlopen(nullptr, RTLD_LAZY);
  if (program == nullptr) return directories;
  Dl_serinfo size{};
  if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
    std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    info->dls_size = size.dls_size;
    info->dls_cnt = size.dls_cnt;
    if (dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
      for (unsigned i = 0; i < info->dls_cnt; ++i) directories.emplace_back(info->dls_serpath[i].dls_name);
    }
  }
  dlclose(program);
  return directories;
}

// The paths the loader cache lists for `name`, in its order; entries for particular
// processor features are left to the loader's own choice and passed over.
std::vector<std::string> CachedPaths(const char* name) {
  std::vector<std::string> paths;
  std::ifstream file(CacheFile, std::ios::binary);
  if (!file) return paths;
  std::vector<char> cache;
  file.seekg(0, std::ios::end);
  const std::streamoff length = file.tellg();
  if (length <= 0 || static_cast<std::uintmax_t>(length) > kMaxCacheSize) return paths;
  file.seekg(0);
  cache.resize(static_cast<std::size_t>(length));
  if (!file.read(cache.data(), length)) return paths;
  const std::size_t magicLength = sizeof(CacheMagic) - 1;
  if (cache.size() < kCacheHeaderSize || std::memcmp(cache.data(), CacheMagic, magicLength) != 0) return paths;
  std::uint32_t count = 0;
  std::memcpy(&count, cache.data() + magicLength, sizeof count);
  if (count > (cache.size() - kCacheHeaderSize) / kCacheEntrySize) return paths;
  // A string at `offset`, or none when it does not end inside the cache.
  auto text = [&cache](std::uint32_t offset) -> const char* {
    if (offset >= cache.size()) return nullptr;
    const char* start = cache.data() + offset;
    return std::memchr(start, '\0', cache.size() - offset) != nullptr ? start : nullptr;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* entry = cache.data() + kCacheHeaderSize + std::size_t{i} * kCacheEntrySize;
    std::uint32_t key = 0, value = 0;
    std::uint64_t hardware = 0;
    std::memcpy(&key, entry + 4, sizeof key);
    std::memcpy(&value, entry + 8, sizeof value);
    std::memcpy(&hardware, entry + 16, sizeof hardware);
    const char* entryName = text(key);
    const char* entryPath = text(value);
    if (hardware != 0 || entryName == nullptr || entryPath == nullptr) continue;
    if (std::strcmp(entryName, name) == 0) paths.emplace_back(entryPath);
  }
  return paths;
}

}  // namespace

TVerdict CheckFile(const std::string& path, std::string& reason) {
  const TFileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Fd() < 0) {
    reason = path + ": " + std::strerror(errno);
    return TVerdict::Broken;
  }
  struct stat status {};
  if (fstat(file.Fd(), &status) != 0 || !S_ISREG(status.st_mode)) {
    reason = path + " is not a regular file";
    return TVerdict::Broken;
  }
  const auto fileSize = static_cast<std::uint64_t>(status.st_size);
  const std::string sizeText = " (the file has " + std::to_string(fileSize) + " bytes)";
  TEhdr header{};
  if (fileSize < sizeof header) {
    reason = path + " is too short for an ELF header" + sizeText;
    return TVerdict::Broken;
  }
  if (!ReadAt(file.Fd(), &header, sizeof header, 0)) {
    reason = path + ": cannot read its ELF header";
    return TVerdict::Broken;
  }
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    reason = path + " is not an ELF file";
    return TVerdict::Broken;
  }
  const TEhdr* own = OwnHeader();
  if (own == nullptr) {
    reason = path + " not checked: this program's own ELF header cannot be found";
    return TVerdict::Broken;
  }
  if (header.e_ident[EI_CLASS] != own->e_ident[EI_CLASS] || header.e_ident[EI_DATA] != own->e_ident[EI_DATA] ||
      header.e_machine != own->e_machine) {
    reason = path + " is built for another machine (ELF class " + std::to_string(header.e_ident[EI_CLASS]) +
             ", byte order " + std::to_string(header.e_ident[EI_DATA]) + ", machine " +
             std::to_string(header.e_machine) + ")";
    return TVerdict::Foreign;
  }
  if (header.e_type != ET_DYN) {
    reason = path + " is not a shared library (ELF type " + std::to_string(header.e_type) + ")";
    return TVerdict::Broken;
  }
  if (header.e_phentsize != sizeof(TPhdr) || header.e_phnum == 0 || header.e_phnum == PN_XNUM) {
    reason = path + " has malformed program headers";
    return TVerdict::Broken;
  }
  const std::uint64_t tableSize = std::uint64_t{header.e_phnum} * sizeof(TPhdr);
  if (!Inside(header.e_phoff, tableSize, fileSize)) {
    reason = path + " is truncated: its program headers end past the end of the file" + sizeText;
    return TVerdict::Broken;
  }
  std::vector<TPhdr> segments(header.e_phnum);
  if (!ReadAt(file.Fd(), segments.data(), tableSize, header.e_phoff)) {
    reason = path + ": cannot read its program headers";
    return TVerdict::Broken;
  }
  for (const TPhdr& segment : segments) {
    if (!Inside(segment.p_offset, segment.p_filesz, fileSize)) {
      reason = path + " is truncated: a segment ends at byte " +
               std::to_string(segment.p_offset + segment.p_filesz) + sizeText;
      return TVerdict::Broken;
    }
  }
  return TVerdict::Usable;
}

TFound Locate(const char* name) {
  std::vector<std::string> candidates;
  for (const std::string& directory : SearchDirectories()) {
    // An empty element of LD_LIBRARY_PATH names the current directory, for the loader too.
    candidates.push_back((directory.empty() ? std::string(".") : directory) + "/" + name);
  }
  for (std::string& path : CachedPaths(name)) candidates.push_back(std::move(path));

  TFound found;
  for (const std::string& path : candidates) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) continue;  // not there: the next place
    std::string reason;
    switch (CheckFile(path, reason)) {
      case TVerdict::Usable:
        return TFound{path, ""};
      case TVerdict::Foreign:
        if (found.Reason.empty()) found.Reason = reason;
        break;
      case TVerdict::Broken:
        return TFound{"", reason};
    }
  }
  return found;
}

}  // namespace LibraryFile
