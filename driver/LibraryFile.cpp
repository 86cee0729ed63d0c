#include "driver/LibraryFile.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace LibraryFile {

namespace {

using TEhdr = ElfW(Ehdr);
using TPhdr = ElfW(Phdr);
using TDyn = ElfW(Dyn);

// The loader cache as ldconfig writes it: a 48-byte header starting with this text, then
// `count` entries of 24 bytes (flags, name offset, path offset, an unused word, the
// hardware capabilities), then the strings; offsets count from the header's start.
const char CacheFile[] = "/etc/ld.so.cache";
const char CacheMagic[] = "glibc-ld.so.cache1.1";
constexpr std::size_t kCacheHeaderSize = 48;
constexpr std::size_t kCacheEntrySize = 24;
// A cache is well under a megabyte; anything far larger is not one.
constexpr std::uint64_t kMaxCacheSize = 64u << 20;
// Sizes a file declares are held against what a real library has before anything is
// allocated for them: a sparse file can declare any size and still fit its own length.
// A library's dynamic section holds a few dozen entries (under 2 KB in the largest system
// libraries), its dynamic string table at most a few megabytes, and it has a dozen or so
// program headers.
constexpr std::uint64_t kMaxDynamicSize = 64u << 10;
constexpr std::uint64_t kMaxStringTableSize = 64u << 20;
constexpr unsigned kMaxProgramHeaders = 512;
// How many library files one driver may bring along before the search gives up.
constexpr std::size_t kMaxFiles = 256;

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

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + path : path;
}

// A file opened for checking: the file, the directory it was found in, and what the file's
// descriptor says it is.
struct TOpened {
  TDescriptor File, Directory;
  struct stat Status {};
};

// Opens `path` for reading when it is a regular file; anything else (a FIFO, a device, a
// directory) is refused from its type before it is opened, and the file is opened without
// waiting, so a FIFO put there meanwhile cannot block either. The directory is opened
// first and the file by its name in it; the file's descriptor must show the file that was
// looked at. False with `reason` set when not.
bool OpenRegular(const std::string& path, std::string& reason, TOpened& opened) {
  struct stat before {};
  if (stat(path.c_str(), &before) != 0) {
    reason = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(before.st_mode)) {
    reason = path + " is not a regular file";
    return false;
  }
  opened.Directory = TDescriptor(open(DirectoryOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (opened.Directory.Get() >= 0)
    opened.File = TDescriptor(
        openat(opened.Directory.Get(), BaseOf(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (opened.File.Get() < 0) {
    reason = path + ": " + std::strerror(errno);
    return false;
  }
  if (fstat(opened.File.Get(), &opened.Status) != 0 || !S_ISREG(opened.Status.st_mode) ||
      opened.Status.st_dev != before.st_dev || opened.Status.st_ino != before.st_ino) {
    reason = path + " is not a regular file";
    return false;
  }
  return true;
}

// The directories above `path` with the entry each holds on the way, from the root down:
// the path as written (made absolute) and, when links lead elsewhere, the path they lead
// to.
std::vector<std::pair<std::string, std::string>> DirectoriesAbove(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> steps;
  std::vector<std::string> spellings{Absolute(path)};
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr && spellings.front() != resolved) spellings.emplace_back(resolved);
  for (const std::string& spelling : spellings) {
    std::string directory = "/";
    std::size_t start = 1;
    while (start < spelling.size()) {
      std::size_t end = spelling.find('/', start);
      if (end == std::string::npos) end = spelling.size();
      const std::string part = spelling.substr(start, end - start);
      start = end + 1;
      if (part.empty() || part == ".") continue;
      const std::string entry = (directory == "/" ? directory : directory + "/") + part;
      steps.emplace_back(directory, entry);
      directory = entry;
    }
  }
  return steps;
}

// Whether anyone may change the file at `path` (whose status is `file`) or put another in
// its place: the file writable by anyone, or a directory on its way writable by anyone,
// unless that directory is sticky and the entry in it belongs to root or to this program's
// user. What is wrong, or "".
std::string Exposure(const std::string& path, const struct stat& file) {
  if ((file.st_mode & S_IWOTH) != 0) return path + " is writable by anyone";
  for (const auto& [directory, entry] : DirectoriesAbove(path)) {
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0 || (status.st_mode & S_IWOTH) == 0) continue;
    struct stat held {};
    if ((status.st_mode & S_ISVTX) != 0 && lstat(entry.c_str(), &held) == 0 &&
        (held.st_uid == 0 || held.st_uid == geteuid()))
      continue;
    return path + " lies in " + directory + ", which is writable by anyone";
  }
  return std::string();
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

// Collects the entries of a dynamic section; `text` gives the string at an offset of the
// string table, or nullptr when there is none there. False when a string is missing.
template <typename TText>
bool CollectDynamic(const std::vector<TDyn>& entries, const TText& text, TObjectInfo& info) {
  for (const TDyn& entry : entries) {
    const char* value = nullptr;
    switch (entry.d_tag) {
      case DT_NEEDED:
        if ((value = text(entry.d_un.d_val)) == nullptr) return false;
        info.Needed.emplace_back(value);
        break;
      case DT_RPATH:
        if ((value = text(entry.d_un.d_val)) == nullptr) return false;
        info.RPath = value;
        break;
      case DT_RUNPATH:
        if ((value = text(entry.d_un.d_val)) == nullptr) return false;
        info.RunPath = value;
        info.HasRunPath = true;
        break;
      case DT_FLAGS_1:
        info.NoDefaultLibraries = (entry.d_un.d_val & DF_1_NODEFLIB) != 0;
        break;
      default:
        break;
    }
  }
  return true;
}

// Reads the dynamic section of a file whose program headers and segments were found to lie
// inside it. A file without one needs nothing.
TVerdict ReadDynamic(int fd, std::uint64_t fileSize, const std::vector<TPhdr>& segments, const std::string& path,
                     TObjectInfo& info, std::string& reason) {
  const auto dynamic =
      std::find_if(segments.begin(), segments.end(), [](const TPhdr& s) { return s.p_type == PT_DYNAMIC; });
  if (dynamic == segments.end()) return TVerdict::Usable;
  const auto malformed = [&](const char* what) {
    reason = path + " has a malformed dynamic section (" + what + ")";
    return TVerdict::Broken;
  };
  if (dynamic->p_filesz > kMaxDynamicSize)
    return malformed(("it declares " + std::to_string(dynamic->p_filesz) + " bytes, more than a library has").c_str());
  std::vector<TDyn> entries(dynamic->p_filesz / sizeof(TDyn));
  if (!entries.empty() && !ReadAt(fd, entries.data(), entries.size() * sizeof(TDyn), dynamic->p_offset))
    return malformed("cannot be read");
  const auto end = std::find_if(entries.begin(), entries.end(), [](const TDyn& e) { return e.d_tag == DT_NULL; });
  entries.erase(end, entries.end());
  std::uint64_t tableAddress = 0, tableSize = 0;
  bool hasTable = false;
  for (const TDyn& entry : entries) {
    if (entry.d_tag == DT_STRTAB) {
      tableAddress = entry.d_un.d_ptr;
      hasTable = true;
    }
    if (entry.d_tag == DT_STRSZ) tableSize = entry.d_un.d_val;
  }
  std::vector<char> table;
  if (hasTable) {
    // The table as the loader reads it: from the loaded segment that holds its address.
    const auto holder = std::find_if(segments.begin(), segments.end(), [&](const TPhdr& s) {
      return s.p_type == PT_LOAD && tableAddress >= s.p_vaddr && tableAddress - s.p_vaddr < s.p_filesz;
    });
    if (holder == segments.end()) return malformed("its string table lies in no loaded part of the file");
    const std::uint64_t start = tableAddress - holder->p_vaddr;
    if (tableSize == 0 || tableSize > holder->p_filesz - start || tableSize > kMaxStringTableSize)
      return malformed("its string table does not fit its segment");
    if (!Inside(holder->p_offset + start, tableSize, fileSize)) return malformed("its string table is cut off");
    table.resize(tableSize);
    if (!ReadAt(fd, table.data(), table.size(), holder->p_offset + start))
      return malformed("its string table cannot be read");
  }
  const auto text = [&table](std::uint64_t offset) -> const char* {
    if (offset >= table.size()) return nullptr;
    const char* start = table.data() + offset;
    return std::memchr(start, '\0', table.size() - offset) != nullptr ? start : nullptr;
  };
  if (!CollectDynamic(entries, text, info)) return malformed("a name lies outside its string table");
  return TVerdict::Usable;
}

// What Examine tells besides its verdict.
struct TExamined {
  TObjectInfo Info;
  TOpened Opened;       // the file and its directory, open
  std::string Warning;  // anyone may change the file; "" when not
};

TVerdict ExamineOpened(const std::string& path, std::string& reason, TExamined& examined);

// CheckFile, and when the file is usable, what its dynamic section says and the file held
// open. Whatever fails inside (memory running out among it) refuses the file and says so.
TVerdict Examine(const std::string& path, std::string& reason, TExamined& examined) {
  try {
    return ExamineOpened(path, reason, examined);
  } catch (const std::exception& e) {
    reason = path + " cannot be checked: " + e.what();
  } catch (...) {
    reason = path + " cannot be checked";
  }
  examined = TExamined();
  return TVerdict::Broken;
}

TVerdict ExamineOpened(const std::string& path, std::string& reason, TExamined& examined) {
  if (!OpenRegular(path, reason, examined.Opened)) return TVerdict::Broken;
  const TDescriptor& file = examined.Opened.File;
  const std::uint64_t fileSize = static_cast<std::uint64_t>(examined.Opened.Status.st_size);
  const std::string sizeText = " (the file has " + std::to_string(fileSize) + " bytes)";
  TEhdr header{};
  if (fileSize < sizeof header) {
    reason = path + " is too short for an ELF header" + sizeText;
    return TVerdict::Broken;
  }
  if (!ReadAt(file.Get(), &header, sizeof header, 0)) {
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
  if (header.e_phentsize != sizeof(TPhdr) || header.e_phnum == 0 || header.e_phnum > kMaxProgramHeaders) {
    reason = path + " has malformed program headers";
    return TVerdict::Broken;
  }
  const std::uint64_t tableSize = std::uint64_t{header.e_phnum} * sizeof(TPhdr);
  if (!Inside(header.e_phoff, tableSize, fileSize)) {
    reason = path + " is truncated: its program headers end past the end of the file" + sizeText;
    return TVerdict::Broken;
  }
  std::vector<TPhdr> segments(header.e_phnum);
  if (!ReadAt(file.Get(), segments.data(), tableSize, header.e_phoff)) {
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
  const TVerdict verdict = ReadDynamic(file.Get(), fileSize, segments, path, examined.Info, reason);
  if (verdict != TVerdict::Usable) return verdict;
  // Checked as it is now; whoever may change it or put another in its place may make it
  // anything by the time it is loaded, or later.
  const std::string exposure = Exposure(path, examined.Opened.Status);
  if (!exposure.empty()) {
    if (geteuid() == 0) {
      reason = exposure + "; not loaded by a program that runs as root";
      return TVerdict::Broken;
    }
    examined.Warning = exposure;
  }
  return TVerdict::Usable;
}

// --- the loader's search ---------------------------------------------------------------------

// `text` with $ORIGIN (also written ${ORIGIN}) replaced by `origin`, the directory of the
// object whose list it is. False for any other substitution ($LIB, $PLATFORM), which this
// search does not know; such a place is left out.
bool ExpandOrigin(std::string text, const std::string& origin, std::string& expanded) {
  for (const char* token : {"${ORIGIN}", "$ORIGIN"}) {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + origin.size())) {
      if (origin.empty()) return false;
      text.replace(at, std::strlen(token), origin);
    }
  }
  if (text.find('$') != std::string::npos) return false;
  expanded = std::move(text);
  return true;
}

// The directories of a search list: separated by colons (and semicolons in
// LD_LIBRARY_PATH); an empty element names the current directory, as for the loader.
void AppendDirectories(const std::string& list, const char* separators, const std::string& origin,
                       std::vector<std::string>& directories) {
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find_first_of(separators, start);
    if (end == std::string::npos) end = list.size();
    std::string directory;
    if (ExpandOrigin(list.substr(start, end - start), origin, directory))
      directories.push_back(directory.empty() ? std::string(".") : directory);
    start = end + 1;
  }
}

// The program as the loader sees it: its directory, its own search lists, and the names
// under which the loader finds the objects it has loaded (their paths and their DT_SONAME).
struct TProgram {
  std::string Origin;
  TObjectInfo Info;
  std::set<std::string> LoadedNames;
};

// The entries of a loaded object's dynamic section.
std::vector<TDyn> LoadedDynamic(const dl_phdr_info* object) {
  std::vector<TDyn> entries;
  for (int i = 0; i < object->dlpi_phnum; ++i) {
    if (object->dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
    for (const auto* entry = reinterpret_cast<const TDyn*>(object->dlpi_addr + object->dlpi_phdr[i].p_vaddr);
         entry->d_tag != DT_NULL; ++entry)
      entries.push_back(*entry);
  }
  return entries;
}

struct TVisit {
  TProgram Program;
  bool First = true;  // the program itself comes first
};

int VisitLoaded(dl_phdr_info* object, std::size_t, void* data) {
  auto& visit = *static_cast<TVisit*>(data);
  TProgram& program = visit.Program;
  const std::vector<TDyn> entries = LoadedDynamic(object);
  // The string table's address, which the loader has made absolute in the dynamic sections
  // it may write and left as it is in read-only ones; used only inside a loaded segment.
  const char* table = nullptr;
  for (const TDyn& entry : entries) {
    if (entry.d_tag != DT_STRTAB) continue;
    ElfW(Addr) address = entry.d_un.d_ptr;
    if (object->dlpi_addr != 0 && address < object->dlpi_addr) address += object->dlpi_addr;
    for (int i = 0; i < object->dlpi_phnum; ++i) {
      const ElfW(Phdr)& segment = object->dlpi_phdr[i];
      const ElfW(Addr) start = object->dlpi_addr + segment.p_vaddr;
      if (segment.p_type == PT_LOAD && address >= start && address - start < segment.p_memsz)
        table = reinterpret_cast<const char*>(address);
    }
  }
  if (visit.First) {
    visit.First = false;
    const auto text = [table](std::uint64_t offset) -> const char* { return table ? table + offset : nullptr; };
    CollectDynamic(entries, text, program.Info);
    char exe[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length > 0) program.Origin = DirectoryOf(std::string(exe, static_cast<std::size_t>(length)));
    return 0;
  }
  if (object->dlpi_name != nullptr && *object->dlpi_name != '\0') program.LoadedNames.insert(object->dlpi_name);
  for (const TDyn& entry : entries) {
    if (entry.d_tag == DT_SONAME && table != nullptr) program.LoadedNames.insert(table + entry.d_un.d_val);
  }
  return 0;
}

TProgram ThisProgram() {
  TVisit visit;
  dl_iterate_phdr(VisitLoaded, &visit);
  return std::move(visit.Program);
}

std::vector<std::string> LibraryPathDirectories(const TProgram& program) {
  std::vector<std::string> directories;
  const char* list = std::getenv("LD_LIBRARY_PATH");
  // A set-user-ID program's loader ignores it.
  if (list != nullptr && getauxval(AT_SECURE) == 0) AppendDirectories(list, ":;", program.Origin, directories);
  return directories;
}

// The system directories: the loader's list for the program less the program's own run
// paths and LD_LIBRARY_PATH, which come first in it.
std::vector<std::string> SystemDirectories(const TProgram& program) {
  std::set<std::string> others;
  {
    std::vector<std::string> directories = LibraryPathDirectories(program);
    AppendDirectories(program.Info.RPath, ":", program.Origin, directories);
    AppendDirectories(program.Info.RunPath, ":", program.Origin, directories);
    others.insert(directories.begin(), directories.end());
  }
  std::vector<std::string> directories;
  void* const self = dlopen(nullptr, RTLD_LAZY);
  if (self == nullptr) return directories;
  Dl_serinfo size{};
  if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
    std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    info->dls_size = size.dls_size;
    info->dls_cnt = size.dls_cnt;
    if (dlinfo(self, RTLD_DI_SERINFO, info) == 0) {
      for (unsigned i = 0; i < info->dls_cnt; ++i) {
        std::string directory = info->dls_serpath[i].dls_name;
        if (directory.empty()) directory = ".";
        if (others.count(directory) == 0) directories.push_back(directory);
      }
    }
  }
  dlclose(self);
  return directories;
}

// The paths the loader cache lists for `name`, in its order; entries for particular
// processor features are left to the loader's own choice and passed over.
std::vector<std::string> CachedPaths(const std::string& name) {
  std::vector<std::string> paths;
  std::string ignored;
  TOpened file;
  if (!OpenRegular(CacheFile, ignored, file)) return paths;
  const std::uint64_t size = static_cast<std::uint64_t>(file.Status.st_size);
  if (size == 0 || size > kMaxCacheSize) return paths;
  std::vector<char> cache(static_cast<std::size_t>(size));
  if (!ReadAt(file.File.Get(), cache.data(), cache.size(), 0)) return paths;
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
    if (name == entryName) paths.emplace_back(entryPath);
  }
  return paths;
}

// One place the loader looks: the files it may take there, the glibc-hwcaps
// subdirectories' (the one for the best level this processor has is taken) before the
// directory's own.
std::vector<std::string> FilesIn(const std::string& directory, const std::string& name) {
  std::vector<std::string> files;
  const std::string hwcaps = directory + "/glibc-hwcaps";
  if (DIR* listing = opendir(hwcaps.c_str())) {
    std::vector<std::string> levels;
    while (const dirent* entry = readdir(listing)) {
      if (entry->d_name[0] != '.') levels.emplace_back(entry->d_name);
    }
    closedir(listing);
    std::sort(levels.begin(), levels.end());
    for (const std::string& level : levels) files.push_back(hwcaps + "/" + level + "/" + name);
  }
  files.push_back(directory + "/" + name);
  return files;
}

// An object whose needed libraries are looked for: its file, what its dynamic section
// says, and the run paths the loader takes from the objects that brought it in.
struct TRequester {
  std::string Path;
  std::string Origin;
  TObjectInfo Info;
  // DT_RPATH lists of the objects above it (from the one that needs it up to the program),
  // each with the directory its $ORIGIN stands for.
  std::vector<std::pair<std::string, std::string>> InheritedRPaths;
};

// The places the loader looks in for a library that `requester` needs, in its order: the
// DT_RPATH lists (unless the requester has a DT_RUNPATH), LD_LIBRARY_PATH, the requester's
// DT_RUNPATH, the loader cache, the system directories (unless DF_1_NODEFLIB). Each place
// is a group of files of which the loader takes the first it can use.
std::vector<std::vector<std::string>> SearchPlaces(const TRequester& requester, const std::string& name,
                                                   const TProgram& program,
                                                   const std::vector<std::string>& systemDirectories) {
  std::vector<std::string> directories;
  if (!requester.Info.HasRunPath) {
    AppendDirectories(requester.Info.RPath, ":", requester.Origin, directories);
    for (const auto& [origin, list] : requester.InheritedRPaths) AppendDirectories(list, ":", origin, directories);
  }
  for (std::string& directory : LibraryPathDirectories(program)) directories.push_back(std::move(directory));
  if (requester.Info.HasRunPath) AppendDirectories(requester.Info.RunPath, ":", requester.Origin, directories);
  std::vector<std::vector<std::string>> places;
  for (const std::string& directory : directories) places.push_back(FilesIn(directory, name));
  if (!requester.Info.NoDefaultLibraries) {
    for (std::string& path : CachedPaths(name)) places.push_back({std::move(path)});
    for (const std::string& directory : systemDirectories) places.push_back(FilesIn(directory, name));
  }
  return places;
}

struct TSearch {
  // The files the loader may take (more than one when glibc-hwcaps subdirectories offer
  // the library), each examined and held open; empty when none.
  std::vector<std::string> Paths;
  std::vector<TExamined> Found;
  std::string Reason;      // why a file there is refused, or why nothing was taken
  std::string LinkReason;  // a link of the name that leads nowhere, passed over
  bool Refused = false;
};

// `path`, which stat cannot follow because links on its way come back round.
std::string LoopReason(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  if (length < 0) return path + " cannot be reached: a symbolic link on its way leads round in a loop";
  const std::string to(target, static_cast<std::size_t>(length));
  if (to == BaseOf(path) || to == "./" + BaseOf(path) || to == path || to == Absolute(path))
    return path + " is a symbolic link to itself";
  return path + " is a symbolic link that leads round in a loop (through " + to + ")";
}

// Looks through the places in order, as the loader does: a missing file, a link that leads
// nowhere or a file of another machine is passed over; a bad one, or a link loop (which
// stops the loader too), refuses; the first place with a usable file ends it.
TSearch Search(const std::vector<std::vector<std::string>>& places) {
  TSearch search;
  const auto refuse = [](std::string reason) {
    TSearch refused;
    refused.Reason = std::move(reason);
    refused.Refused = true;
    return refused;
  };
  for (const std::vector<std::string>& place : places) {
    for (const std::string& path : place) {
      struct stat status {};
      if (stat(path.c_str(), &status) != 0) {
        const int error = errno;
        if (error == ELOOP) return refuse(LoopReason(path));
        // Not there: the next place. A link that leads nowhere is remembered.
        char target[PATH_MAX];
        const ssize_t length = error == ENOENT ? readlink(path.c_str(), target, sizeof target - 1) : -1;
        if (length >= 0 && search.LinkReason.empty())
          search.LinkReason = path + " is a symbolic link to " +
                              std::string(target, static_cast<std::size_t>(length)) + ", which does not exist";
        continue;
      }
      std::string reason;
      TExamined examined;
      switch (Examine(path, reason, examined)) {
        case TVerdict::Usable:
          search.Paths.push_back(path);
          search.Found.push_back(std::move(examined));
          break;
        case TVerdict::Foreign:
          if (search.Reason.empty()) search.Reason = reason;
          break;
        case TVerdict::Broken:
          return refuse(reason);
      }
    }
    if (!search.Paths.empty()) {
      search.Reason.clear();
      search.LinkReason.clear();
      return search;
    }
  }
  return search;
}

TRequester ProgramAsRequester(const TProgram& program) {
  TRequester requester;
  requester.Origin = program.Origin;
  requester.Info = program.Info;
  return requester;
}

std::string CheckDependenciesOf(const TFound& found, std::vector<std::string>& warnings) {
  const TProgram program = ThisProgram();
  const std::vector<std::string> systemDirectories = SystemDirectories(program);

  std::deque<TRequester> pending;
  {
    TRequester driver;
    driver.Path = found.Path;
    driver.Origin = DirectoryOf(Absolute(found.Path));
    driver.Info = found.Info;
    // A library opened by the program inherits the program's DT_RPATH (unless the program
    // has a DT_RUNPATH).
    if (!program.Info.HasRunPath && !program.Info.RPath.empty())
      driver.InheritedRPaths.emplace_back(program.Origin, program.Info.RPath);
    pending.push_back(std::move(driver));
  }
  // Names the loader would already know at that point: loaded, or mapped for this driver.
  std::set<std::string> known = program.LoadedNames;
  std::size_t files = 1;
  while (!pending.empty()) {
    const TRequester requester = std::move(pending.front());
    pending.pop_front();
    for (const std::string& name : requester.Info.Needed) {
      if (!known.insert(name).second) continue;
      std::vector<std::vector<std::string>> places;
      if (name.find('/') != std::string::npos) {
        std::string file;
        if (!ExpandOrigin(name, requester.Origin, file)) continue;
        places.push_back({file});
      } else {
        places = SearchPlaces(requester, name, program, systemDirectories);
      }
      const TSearch search = Search(places);
      if (search.Refused) return search.Reason + ", needed by " + requester.Path;
      if (search.Paths.empty() && !search.LinkReason.empty()) return search.LinkReason + ", needed by " + requester.Path;
      for (std::size_t i = 0; i < search.Paths.size(); ++i) {
        if (++files > kMaxFiles)
          return found.Path + " brings along more than " + std::to_string(kMaxFiles) + " libraries; not loaded";
        TRequester needed;
        needed.Path = search.Paths[i];
        needed.Origin = DirectoryOf(Absolute(needed.Path));
        needed.Info = search.Found[i].Info;
        if (!search.Found[i].Warning.empty()) warnings.push_back(search.Found[i].Warning + ", needed by " + requester.Path);
        if (!requester.Info.HasRunPath && !requester.Info.RPath.empty())
          needed.InheritedRPaths.emplace_back(requester.Origin, requester.Info.RPath);
        needed.InheritedRPaths.insert(needed.InheritedRPaths.end(), requester.InheritedRPaths.begin(),
                                      requester.InheritedRPaths.end());
        pending.push_back(std::move(needed));
      }
    }
  }
  return std::string();
}

}  // namespace

TDescriptor::~TDescriptor() {
  if (FFd >= 0) close(FFd);
}

TDescriptor& TDescriptor::operator=(TDescriptor&& other) noexcept {
  if (this != &other) {
    if (FFd >= 0) close(FFd);
    FFd = other.Release();
  }
  return *this;
}

TVerdict CheckFile(const std::string& path, std::string& reason) {
  TExamined ignored;
  return Examine(path, reason, ignored);
}

TFound Locate(const char* name) {
  const TProgram program = ThisProgram();
  TSearch search = Search(SearchPlaces(ProgramAsRequester(program), name, program, SystemDirectories(program)));
  TFound found;
  if (search.Paths.empty()) {
    found.Reason = search.Reason.empty() ? search.LinkReason : search.Reason;
    return found;
  }
  // The binding hands the loader this file, through its descriptor.
  TExamined& first = search.Found.front();
  found.Path = search.Paths.front();
  found.File = std::move(first.Opened.File);
  found.Directory = std::move(first.Opened.Directory);
  found.Info = std::move(first.Info);
  if (!first.Warning.empty()) found.Warnings.push_back(first.Warning);
  return found;
}

std::string LoadPath(const TFound& found, std::string& reason) {
  const TObjectInfo& info = found.Info;
  bool usesOrigin = info.RPath.find('$') != std::string::npos || info.RunPath.find('$') != std::string::npos;
  for (const std::string& needed : info.Needed) usesOrigin = usesOrigin || needed.find('$') != std::string::npos;
  // The descriptor's own name leads to the very file it holds, but the loader would take
  // /proc/self/fd for the library's $ORIGIN. Then the directory's descriptor stands for the
  // directory ($ORIGIN comes out right, wherever the directory is moved), and its entry must
  // still be the file checked.
  if (!usesOrigin) return "/proc/self/fd/" + std::to_string(found.File.Get());
  const std::string base = BaseOf(found.Path);
  struct stat entry {}, file {};
  if (fstatat(found.Directory.Get(), base.c_str(), &entry, 0) != 0 || fstat(found.File.Get(), &file) != 0 ||
      entry.st_dev != file.st_dev || entry.st_ino != file.st_ino) {
    reason = found.Path + " was replaced while it was checked; not loaded";
    return std::string();
  }
  return "/proc/self/fd/" + std::to_string(found.Directory.Get()) + "/" + base;
}

std::string CheckDependencies(const TFound& found, std::vector<std::string>& warnings) {
  try {
    return CheckDependenciesOf(found, warnings);
  } catch (const std::exception& e) {
    return "the libraries " + found.Path + " needs cannot be checked: " + e.what();
  }
}

}  // namespace LibraryFile
