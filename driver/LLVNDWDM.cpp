#include "driver/LLVNDWDM.h"

#include <array>
#include <string>
#include <type_traits>
#include <variant>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <set>
#include <vector>

#include "driver/LibraryFile.h"
#endif

namespace LLVNDWDM {

// All state starts as false/null by constant initialisation: no work at start or end.
bool DriverLibraryBound = false;

TGetNumCardsProc GetNumCards = nullptr;
TDriverProc QueryCardInfo = nullptr;
TDriverProc QueryBARBase = nullptr;
TDriverProc WaitForIRQ = nullptr;
TDriverProc COSWaitForIRQ = nullptr;
TDriverProc WDGHandleIRQ = nullptr;
TDriverProc AbortRequest = nullptr;
TDriverProc CloseCard = nullptr;
TDriverProc WDGInit = nullptr;
TDriverProc WDGSetTimeout = nullptr;
TDriverProc WDGSetResetDuration = nullptr;
TDriverProc WDGPet = nullptr;
TDriverProc WDGReadTemp = nullptr;
TDriverProc WDGReadStatus = nullptr;
TDriverProc WDGStart = nullptr;
TDriverProc WDGStop = nullptr;
TDriverProc EmergencyReboot = nullptr;
TDriverProc InPortB = nullptr;
TDriverProc OutPortB = nullptr;
TDriverProc InPort = nullptr;
TDriverProc OutPort = nullptr;
TDriverProc InPortL = nullptr;
TDriverProc OutPortL = nullptr;
TDriverProc InPortDWord = nullptr;
TDriverProc OutPortDWord = nullptr;
TDriverProc RelInPortB = nullptr;
TDriverProc RelOutPortB = nullptr;
TDriverProc RelInPort = nullptr;
TDriverProc RelOutPort = nullptr;
TDriverProc RelInPortL = nullptr;
TDriverProc RelOutPortL = nullptr;
TDriverProc RelInPortDWord = nullptr;
TDriverProc RelOutPortDWord = nullptr;

namespace {

using TEntrySlot = std::variant<TGetNumCardsProc*, TDriverProc*>;

struct TEntry {
  const char* Name;
  TEntrySlot Slot;
};

// The library's exports and where each one is kept, in the order they are resolved.
constexpr std::array<TEntry, 33> Entries{{
    {"GetNumCards", &GetNumCards},
    {"QueryCardInfo", &QueryCardInfo},
    {"QueryBARBase", &QueryBARBase},
    {"WaitForIRQ", &WaitForIRQ},
    {"COSWaitForIRQ", &COSWaitForIRQ},
    {"WDGHandleIRQ", &WDGHandleIRQ},
    {"AbortRequest", &AbortRequest},
    {"CloseCard", &CloseCard},
    {"WDGInit", &WDGInit},
    {"WDGSetTimeout", &WDGSetTimeout},
    {"WDGSetResetDuration", &WDGSetResetDuration},
    {"WDGPet", &WDGPet},
    {"WDGReadTemp", &WDGReadTemp},
    {"WDGReadStatus", &WDGReadStatus},
    {"WDGStart", &WDGStart},
    {"WDGStop", &WDGStop},
    {"EmergencyReboot", &EmergencyReboot},
    {"InPortB", &InPortB},
    {"OutPortB", &OutPortB},
    {"InPort", &InPort},
    {"OutPort", &OutPort},
    {"InPortL", &InPortL},
    {"OutPortL", &OutPortL},
    {"InPortDWord", &InPortDWord},
    {"OutPortDWord", &OutPortDWord},
    {"RelInPortB", &RelInPortB},
    {"RelOutPortB", &RelOutPortB},
    {"RelInPort", &RelInPort},
    {"RelOutPort", &RelOutPort},
    {"RelInPortL", &RelInPortL},
    {"RelOutPortL", &RelOutPortL},
    {"RelInPortDWord", &RelInPortDWord},
    {"RelOutPortDWord", &RelOutPortDWord},
}};

#ifdef _WIN32
using TLibraryHandle = HMODULE;

// The bare file name, searched in the application's directory, the system directories and
// any directories the process added; LOAD_LIBRARY_SEARCH_DEFAULT_DIRS keeps the current
// directory out, so a library planted there is never picked up.
TLibraryHandle OpenLibrary(std::string&) {
  return LoadLibraryExA("VNDWDM.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

TDriverProc FindEntry(TLibraryHandle library, const char* name, const std::string&) {
  return reinterpret_cast<TDriverProc>(GetProcAddress(library, name));
}
#else
using TLibraryHandle = void*;

const char* const LibraryName = "libvndwdm.so";

// Why the library (or one of its entries) is not used, and what is amiss with a library
// that is used, goes to stderr, each line the first time only: a binding that is asked
// again and again does not repeat itself.
void TellOnce(const std::string& reason) {
  static auto* const told = new std::set<std::string>;  // kept to the end, never torn down
  if (!told->insert(reason).second) return;
  std::fprintf(stderr, "Driver library: %s\n", reason.c_str());
}

// `path`: the library as the binding found it; the loader knows it only by the name of its
// descriptor.
TDriverProc FindEntry(TLibraryHandle library, const char* name, const std::string& path) {
  void* const address = dlsym(library, name);
  if (address == nullptr) return nullptr;
  // An export of that name that is not code (a variable, say) is not an entry: calling it
  // would jump into data.
  Dl_info info{};
  void* entry = nullptr;  // the symbol table entry of the export found at address
  if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr) {
    TellOnce(std::string(name) + " cannot be identified in the library; not used");
    return nullptr;
  }
  const unsigned type = ELF64_ST_TYPE(static_cast<const ElfW(Sym)*>(entry)->st_info);
  if (type != STT_FUNC && type != STT_GNU_IFUNC) {
    TellOnce(std::string(name) + " in " + (path.empty() ? std::string(LibraryName) : path) +
             " is not a function; not used");
    return nullptr;
  }
  return reinterpret_cast<TDriverProc>(address);
}

// Opens the library the loader would find under its bare name, once its file and every
// library the loader would map with it have passed LibraryFile's checks: the loader maps a
// file trusting its headers and faults on a broken one, and blocks on a FIFO. The loader's
// own search list is used (the program's run path, LD_LIBRARY_PATH, the loader cache, the
// system directories), so the current directory is searched only when the user's
// LD_LIBRARY_PATH names it. When no file of that name is found there, the loader is still
// asked for the bare name (it may know places the search does not); its failure then means
// the library is missing, which is not reported. The file found is opened once: what is
// checked is what that descriptor reads, and the loader is given the same file through it
// (LibraryFile::LoadPath), so a file put in its place meanwhile is not loaded. Anything
// that can be changed by anyone is told; with root's rights it is not loaded at all.
TLibraryHandle OpenLibrary(std::string& path) {
  LibraryFile::TFound found = LibraryFile::Locate(LibraryName);
  if (found.Path.empty()) {
    if (!found.Reason.empty()) {
      TellOnce(found.Reason);
      return nullptr;
    }
    return dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
  }
  std::vector<std::string> warnings = found.Warnings;
  const std::string refused = LibraryFile::CheckDependencies(found, warnings);
  for (const std::string& warning : warnings) TellOnce(warning);
  if (!refused.empty()) {
    TellOnce(refused);
    return nullptr;
  }
  std::string reason;
  const std::string file = LibraryFile::LoadPath(found, reason);
  if (file.empty()) {
    TellOnce(reason);
    return nullptr;
  }
  const TLibraryHandle library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    // Told with the file's own name in place of its descriptor's.
    std::string said = error ? error : "no reason given";
    for (std::size_t at = said.find(file); at != std::string::npos; at = said.find(file, at + found.Path.size()))
      said.replace(at, file.size(), found.Path);
    TellOnce(found.Path + " cannot be loaded: " + said);
    return nullptr;
  }
  // The loader knows the library by the descriptors' name and never releases it: they stay
  // open as long as the process, so that name never comes to mean another file.
  found.File.Release();
  found.Directory.Release();
  path = found.Path;
  return library;
}
#endif

}  // namespace

void LoadDriverLibrary() {
  if (DriverLibraryBound) return;
  // The handle is not kept: the library is never released, also when some entries are
  // missing. A further call then loads it again (one more reference to the same module)
  // and resolves every name again.
  TLibraryHandle library = nullptr;
  std::string path;  // the file loaded, where known
#ifdef _WIN32
  library = OpenLibrary(path);
#else
  // Whatever fails while the library is looked for and checked (memory running out among
  // it) leaves it unloaded and is told, naming the library.
  try {
    library = OpenLibrary(path);
  } catch (const std::exception& e) {
    TellOnce(std::string(LibraryName) + " cannot be bound: " + e.what());
  } catch (...) {
    TellOnce(std::string(LibraryName) + " cannot be bound");
  }
#endif
  if (library == nullptr) return;
  bool allFound = true;
  for (const TEntry& entry : Entries) {
    const TDriverProc proc = FindEntry(library, entry.Name, path);
    std::visit(
        [proc](auto* slot) {
          *slot = reinterpret_cast<std::remove_pointer_t<decltype(slot)>>(proc);
        },
        entry.Slot);
    allFound = allFound && proc != nullptr;
  }
  DriverLibraryBound = allFound;
}

}  // namespace LLVNDWDM
