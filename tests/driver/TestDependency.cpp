// Stand-ins for libraries a driver library is linked against, built only for the tests:
// libvnddep.so (built with VNDDEP_TEST_NEEDS_DEEP), which itself needs libvnddeep.so.
#include <cstdint>

#ifdef VNDDEP_TEST_NEEDS_DEEP
extern "C" std::int32_t VnddeepTestValue();
extern "C" std::int32_t VnddepTestValue() { return VnddeepTestValue() + 1; }
#else
extern "C" std::int32_t VnddeepTestValue() { return 41; }
#endif
