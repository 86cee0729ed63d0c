// Fuzz target: the RTF reader never crashes, never hangs and always builds a well-formed
// document: runs with text, adjacent runs in different formats, valid UTF-8 throughout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "toolkit/Cp1252.h"
#include "toolkit/RichText.h"

namespace {

bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow: 0xE2 masked with 0xF0 is 0xE0, so two. A stray
    // continuation byte such as 0x80 gives -1.
    const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // Refuses a sequence cut off by the end: at i = 0 with two bytes to follow, a string of size 2
    // fails, since 0 + 2 >= 2.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0xC0) != 0x80) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// Aborts so that the fuzzer records a broken rule as a crash, whether or not assert is compiled
// in.
void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const String text(reinterpret_cast<const char*>(data), size);
  const TRichTextDocument doc = ReadRichText(text);
  for (const TRichTextParagraph& p : doc.Paragraphs) {
    for (size_t i = 0; i < p.Runs.size(); ++i) {
      const TRichTextRun& r = p.Runs[i];
      Check(!r.Text.empty());
      Check(ValidUtf8(r.Text));
      Check(r.Format.HalfPoints >= 0 && r.Format.HalfPoints <= 3276);
      if (i > 0) Check(!(p.Runs[i - 1].Format == r.Format));
    }
  }
  Check(ValidUtf8(doc.PlainText()));
  const String lines = doc.LinesText();
  // Bounds how far the output may outgrow the input; the + 1 leaves empty input 4 bytes.
  Check(lines.size() <= 4 * (text.size() + 1));
  return 0;
}
