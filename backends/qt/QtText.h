// The text service of the Qt platform: text measured and drawn with Qt's fonts, at the
// pixel size and line height the core gives a stored font.
#pragma once

#include <QFont>
#include <cstdint>
#include <map>
#include <tuple>

#include "toolkit/Graphics.h"

class TQtTextService : public ITextService {
 public:
  TSize TextExtent(const TFont& font, const String& text) override;
  void TextOut(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font, const String& text) override;
  void TextOutScaled(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font, const String& text,
                     double ratio) override;

 private:
  const QFont& FontFor(const TFont& font);
  std::map<std::tuple<String, int, std::uint64_t>, QFont> FCache;
};
