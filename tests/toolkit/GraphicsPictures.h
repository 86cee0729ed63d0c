// Bitmaps as pictures for the graphics tests: one character a colour, a line per row.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Graphics.h"

#include "toolkit/Bitmap.h"
#include "tests/support/TextPicture.h"

inline const std::map<char, TColor>& Palette() {
  static const std::map<char, TColor> palette{
      {'.', clWhite}, {'#', clBlack}, {'g', clGray}, {'y', clYellow}, {'r', clRed},
      {'b', clBlue},  {'l', clLime},  {'-', RGB(240, 240, 240)}};
  return palette;
}

// The bitmap as text.
inline std::string Picture(TBitmap& bitmap) {
  return TextPicture(bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()), Palette());
}

// All device pixels of a bitmap as text.
inline std::string DevicePicture(const TBitmap& bitmap) {
  return DeviceTextPicture(bitmap, Rect(0, 0, bitmap.PixelWidth(), bitmap.PixelHeight()), Palette());
}

// A bitmap painted from text (rows separated by '\n').
inline std::unique_ptr<TBitmap> FromPicture(const std::string& picture) {
  std::vector<std::string> rows;
  std::string row;
  for (char c : picture) {
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
    } else {
      row += c;
    }
  }
  auto bitmap = std::make_unique<TBitmap>(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()));
  for (int y = 0; y < bitmap->Height(); ++y)
    for (int x = 0; x < bitmap->Width(); ++x) bitmap->Canvas().SetPixels(x, y, Palette().at(rows[y][x]));
  return bitmap;
}
