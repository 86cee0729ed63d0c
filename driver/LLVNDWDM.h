// Run-time binding of the maker's driver interface library. The program starts and works
// on machines where that library (and the driver behind it) is not installed: nothing is
// loaded until LoadDriverLibrary is called, and a missing library only leaves the entries
// null.
#pragma once

#include <cstdint>

namespace LLVNDWDM {

// An entry whose signature this program does not fix; cast it to the driver's own
// signature before calling it.
using TDriverProc = void (*)();
// GetNumCards: no arguments, the number of installed cards (0 or less means none).
using TGetNumCardsProc = std::int32_t (*)();

// True once the library was loaded and all 33 entries were found; never goes back.
extern bool DriverLibraryBound;

// One reference per entry point, null while not found.
extern TGetNumCardsProc GetNumCards;
extern TDriverProc QueryCardInfo;
extern TDriverProc QueryBARBase;
extern TDriverProc WaitForIRQ;
extern TDriverProc COSWaitForIRQ;
extern TDriverProc WDGHandleIRQ;
extern TDriverProc AbortRequest;
extern TDriverProc CloseCard;
extern TDriverProc WDGInit;
extern TDriverProc WDGSetTimeout;
extern TDriverProc WDGSetResetDuration;
extern TDriverProc WDGPet;
extern TDriverProc WDGReadTemp;
extern TDriverProc WDGReadStatus;
extern TDriverProc WDGStart;
extern TDriverProc WDGStop;
extern TDriverProc EmergencyReboot;
extern TDriverProc InPortB;
extern TDriverProc OutPortB;
extern TDriverProc InPort;
extern TDriverProc OutPort;
extern TDriverProc InPortL;
extern TDriverProc OutPortL;
extern TDriverProc InPortDWord;
extern TDriverProc OutPortDWord;
extern TDriverProc RelInPortB;
extern TDriverProc RelOutPortB;
extern TDriverProc RelInPort;
extern TDriverProc RelOutPort;
extern TDriverProc RelInPortL;
extern TDriverProc RelOutPortL;
extern TDriverProc RelInPortDWord;
extern TDriverProc RelOutPortDWord;

// Binds the library unless it is bound already. Safe to call any number of times; a
// missing library or missing entries are not reported (see DriverLibraryBound and the
// entries). A library file that is refused before loading (not an ELF shared object of
// this machine, or cut short) or that the loader fails on, and an entry that is not code,
// leave their entries null and are told on stderr, once per process. The library, once
// loaded, stays loaded until the process ends.
void LoadDriverLibrary();

}  // namespace LLVNDWDM
