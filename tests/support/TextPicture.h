// Pixels as text for tests: one character a colour, a line per row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>

#include "toolkit/Bitmap.h"
#include "toolkit/Canvas.h"
#include "toolkit/Graphics.h"

using TTextPalette = std::map<char, TColor>;

// The area of the canvas as text; '?' for a colour not in the palette.
inline std::string TextPicture(TCanvas& canvas, const TRect& area, const TTextPalette& palette) {
  std::string text;
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) {
      char c = '?';
      for (const auto& [ch, color] : palette)
        if (canvas.Pixels(x, y) == ColorToRGB(color)) c = ch;
      text += c;
    }
    text += '\n';
  }
  return text;
}

// The device pixels of a bitmap within `device` (device coordinates) as text; '?' for a
// colour not in the palette.
inline std::string DeviceTextPicture(const TBitmap& bitmap, const TRect& device, const TTextPalette& palette) {
  std::string text;
  for (int y = device.Top; y < device.Bottom; ++y) {
    for (int x = device.Left; x < device.Right; ++x) {
      const TColor c = PixelToColor(bitmap.Bits()[static_cast<std::size_t>(y) * bitmap.PixelWidth() + x]);
      char ch = '?';
      for (const auto& [k, colour] : palette)
        if (ColorToRGB(colour) == c) ch = k;
      text += ch;
    }
    text += '\n';
  }
  return text;
}

inline std::string ReplaceChar(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}
