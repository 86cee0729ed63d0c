/*
 * Loading drains a stream through repeated Read calls into one string, which a string list then
 * takes as its text.
 */
#include "toolkit/Streams.h"

#include <algorithm>
#include <cstring>

TK_IMPLEMENT_CLASS(TStream, TObject)
TK_IMPLEMENT_CLASS(TStringStream, TStream)

String TStream::ReadRest() {
  String out;
  char buffer[4096];
  for (;;) {
    const long long n = Read(buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

long long TStringStream::Read(void* buffer, long long count) {
  // A position may lie past the end; the floor of 0 keeps the clamp's bounds in order, so such a
  // read returns 0.
  const long long available = std::max(0LL, Size() - FPosition);
  const long long n = std::clamp(count, 0LL, available);
  if (n > 0) std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

void TStrings::LoadFromStream(TStream& stream) { SetText(stream.ReadRest()); }
