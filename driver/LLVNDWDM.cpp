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

// The bare file name, so the dynamic loader's own search order applies: the program's
// run path, LD_LIBRARY_PATH, the loader cache and the system library directories. We do
// not add the current directory: it is searched only when the user's LD_LIBRARY_PATH
// names it, which is the user's decision, and a library planted in whatever directory the
// program was started from is never picked up otherwise.
TLibraryHandle OpenLibrary() { return dlopen("libvndwdm.so", RTLD_NOW | RTLD_LOCAL); }

TDriverProc FindEntry(TLibraryHandle library, const char* name) {
  return reinterpret_cast<TDriverProc>(dlsym(library, name));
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
