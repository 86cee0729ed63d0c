// Streams: the byte sequences that string lists and rich text load from.
#pragma once

#include <cstdint>

#include "toolkit/Classes.h"

class TStream : public TObject {
  TK_CLASS(TStream, TObject)
 public:
  // Copies up to `count` bytes from the position on and moves past them; returns how many.
  virtual long long Read(void* buffer, long long count) = 0;
  virtual long long Size() const = 0;
  long long Position() const { return FPosition; }
  void SetPosition(long long p) { FPosition = p < 0 ? 0 : p; }
  // The bytes from the position to the end.
  String ReadRest();

 protected:
  long long FPosition = 0;
};

// A stream over a copy of a string.
class TStringStream : public TStream {
  TK_CLASS(TStringStream, TStream)
 public:
  explicit TStringStream(const String& data) : FData(data) {}
  long long Read(void* buffer, long long count) override;
  long long Size() const override { return static_cast<long long>(FData.size()); }

 private:
  String FData;
};
