// The text service: measuring and drawing text with Qt's fonts on the core's pixels.
#include "backends/qt/QtText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "backends/qt/QtHandles.h"

const QFont& TQtTextService::FontFor(const TFont& font) {
  auto key = std::make_tuple(font.Name(), font.Height(), font.Style().Raw());
  auto it = FCache.find(key);
  if (it == FCache.end()) it = FCache.emplace(key, ToQFont(font)).first;
  return it->second;
}

TSize TQtTextService::TextExtent(const TFont& font, const String& text) {
  QFontMetrics fm(FontFor(font));
  return TSize{fm.horizontalAdvance(ToQString(text)), fm.height()};
}

void TQtTextService::TextOut(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font, const String& text) {
  TextOutScaled(target, clip, x, y, font, text, 1.0);
}

void TQtTextService::TextOutScaled(TPixelBuffer& target, const TRect& clip, int x, int y, const TFont& font,
                                   const String& text, double ratio) {
  if (target.Bits == nullptr || target.Width <= 0 || target.Height <= 0 || text.empty()) return;
  const QRect area = ToQRect(clip) & QRect(0, 0, target.Width, target.Height);
  if (area.isEmpty()) return;
  // The core's pixels are Qt's RGB32 pixels (0xFFrrggbb): Qt draws on them in place.
  QImage image(reinterpret_cast<uchar*>(target.Bits), target.Width, target.Height, target.Stride * 4, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setClipRect(area);
  if (ratio != 1.0) {
    // The logical text scaled at its place: the glyphs are drawn at the device size.
    painter.translate(x, y);
    painter.scale(ratio, ratio);
    x = 0;
    y = 0;
  }
  const QFont& qf = FontFor(font);
  painter.setFont(qf);
  painter.setPen(ToQColor(font.Color()));
  painter.drawText(x, y + QFontMetrics(qf).ascent(), ToQString(text));
}
