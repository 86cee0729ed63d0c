#include "app/BuiltInData.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void ReleaseBuiltInData(const void* data, std::size_t size) {
#if defined(__linux__)
  const long page = sysconf(_SC_PAGESIZE);
  if (!data || page <= 0) return;
  const auto p = static_cast<std::uintptr_t>(page);
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + p - 1) / p * p;
  const std::uintptr_t last = (begin + size) / p * p;
  if (last <= first) return;
  void* start = reinterpret_cast<void*>(first);
  const std::size_t length = last - first;
  // Marked for reading at random, the range becomes a mapping of its own, which a read
  // next to it does not fill; then its pages go.
  madvise(start, length, MADV_RANDOM);
  madvise(start, length, MADV_DONTNEED);
#else
  (void)data;
  (void)size;
#endif
}
