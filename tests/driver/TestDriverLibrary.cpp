// A stand-in for the maker's driver interface library, built only for the tests. Every
// entry returns its own position in the export list, so no two entries share an address;
// GetNumCards returns whatever count the test last set. Built with
// VNDWDM_TEST_LACKS_RELOUTPORTDWORD it leaves out its last entry; built with
// VNDWDM_TEST_GETNUMCARDS_AS_DATA it exports GetNumCards as a variable, not as code. Built
// with VNDWDM_TEST_NEEDS_DEPENDENCY it is linked against libvnddep.so and calls into it, and
// into the C library, as a real driver library does.
#include <cstdint>

#ifdef VNDWDM_TEST_NEEDS_DEPENDENCY
#include <unistd.h>

extern "C" std::int32_t VnddepTestValue();
extern "C" std::int32_t VndwdmTestDependencyValue() { return getpid() > 0 ? VnddepTestValue() : 0; }
#endif

namespace {
std::int32_t CardCount = 0;
}

extern "C" void VndwdmTestSetCardCount(std::int32_t count) { CardCount = count; }

#ifdef VNDWDM_TEST_GETNUMCARDS_AS_DATA
extern "C" const std::int32_t GetNumCards[4] = {4, 4, 4, 4};
#else
extern "C" std::int32_t GetNumCards() { return CardCount; }
#endif

#define VNDWDM_TEST_ENTRY(name, position) \
  extern "C" std::int32_t name() { return position; }

VNDWDM_TEST_ENTRY(QueryCardInfo, 2)
VNDWDM_TEST_ENTRY(QueryBARBase, 3)
VNDWDM_TEST_ENTRY(WaitForIRQ, 4)
VNDWDM_TEST_ENTRY(COSWaitForIRQ, 5)
VNDWDM_TEST_ENTRY(WDGHandleIRQ, 6)
VNDWDM_TEST_ENTRY(AbortRequest, 7)
VNDWDM_TEST_ENTRY(CloseCard, 8)
VNDWDM_TEST_ENTRY(WDGInit, 9)
VNDWDM_TEST_ENTRY(WDGSetTimeout, 10)
VNDWDM_TEST_ENTRY(WDGSetResetDuration, 11)
VNDWDM_TEST_ENTRY(WDGPet, 12)
VNDWDM_TEST_ENTRY(WDGReadTemp, 13)
VNDWDM_TEST_ENTRY(WDGReadStatus, 14)
VNDWDM_TEST_ENTRY(WDGStart, 15)
VNDWDM_TEST_ENTRY(WDGStop, 16)
VNDWDM_TEST_ENTRY(EmergencyReboot, 17)
VNDWDM_TEST_ENTRY(InPortB, 18)
VNDWDM_TEST_ENTRY(OutPortB, 19)
VNDWDM_TEST_ENTRY(InPort, 20)
VNDWDM_TEST_ENTRY(OutPort, 21)
VNDWDM_TEST_ENTRY(InPortL, 22)
VNDWDM_TEST_ENTRY(OutPortL, 23)
VNDWDM_TEST_ENTRY(InPortDWord, 24)
VNDWDM_TEST_ENTRY(OutPortDWord, 25)
VNDWDM_TEST_ENTRY(RelInPortB, 26)
VNDWDM_TEST_ENTRY(RelOutPortB, 27)
VNDWDM_TEST_ENTRY(RelInPort, 28)
VNDWDM_TEST_ENTRY(RelOutPort, 29)
VNDWDM_TEST_ENTRY(RelInPortL, 30)
VNDWDM_TEST_ENTRY(RelOutPortL, 31)
VNDWDM_TEST_ENTRY(RelInPortDWord, 32)
#ifndef VNDWDM_TEST_LACKS_RELOUTPORTDWORD
VNDWDM_TEST_ENTRY(RelOutPortDWord, 33)
#endif
