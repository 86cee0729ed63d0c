#include "driver/LLVNDWDM.h"

#include <array>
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
#include <string>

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
TLibraryHandle OpenLibrary() {
  return LoadLibraryExA("VNDWDM.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

TDriverProc FindEntry(TLibraryHandle library, const char* name) {
  return reinterpret_cast<TDriverProc>(GetProcAddress(library, name));
}
#else
using TLibraryHandle = void*;

const char* const LibraryName = "libvndwdm.so";

// Why the library (or one of its entries) is not used goes to stderr, the first time only:
// a binding that is asked again and again does not repeat itself.
void TellOnce(const std::string& reason) {
  static bool told = false;
  if (told) return;
  told = true;
  std::fprintf(stderr, "Driver library: %s\n", reason.c_str());
}

TDriverProc FindEntry(TLibraryHandle library, const char* name) {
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
    TellOnce(std::string(name) + " in " + (info.dli_fname ? info.dli_fname : LibraryName) +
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
// the library is missing, which is not reported.
TLibraryHandle OpenLibrary() {
  const LibraryFile::TFound found = LibraryFile::Locate(LibraryName);
  if (found.Path.empty() && !found.Reason.empty()) {
    TellOnce(found.Reason);
    return nullptr;
  }
  if (!found.Path.empty()) {
    const std::string reason = LibraryFile::CheckDependencies(found.Path);
    if (!reason.empty()) {
      TellOnce(reason);
      return nullptr;
    }
  }
  const std::string file = found.Path.empty() ? std::string(LibraryName) : found.Path;
  const TLibraryHandle library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr && !found.Path.empty()) {
    const char* reason = dlerror();
    TellOnce(found.Path + " cannot be loaded: " + (reason ? reason : "no reason given"));
  }
  return library;
}
#endif

}  // namespace

void LoadDriverLibrary() {
  if (DriverLibraryBound) return;
  // The handle is not kept: the library is never released, also when some entries are
  // missing. A further call then loads it again (one more reference to the same module)
  // and resolves every name again.
  const TLibraryHandle library = OpenLibrary();
  if (library == nullptr) return;
  bool allFound = true;
  for (const TEntry& entry : Entries) {
    const TDriverProc proc = FindEntry(library, entry.Name);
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
