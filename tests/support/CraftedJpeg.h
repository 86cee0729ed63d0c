// JPEG streams made byte by byte, for limits that an encoder would never reach: a header
// that declares any size, and any number of scans that cost a few bytes each.
#pragma once

#include <cstdint>
#include <vector>

// An arithmetic-coded progressive JPEG of `width` x `height` pixels and `components`
// components (1 or 3): a quantisation table, the frame header, `scans` scans of the DC
// coefficients of every component, each without entropy-coded data (the arithmetic
// decoder reads zeros then, so every scan still passes over the whole picture), and the
// end marker: 86 bytes and 10 per scan for one component.
inline std::vector<std::uint8_t> CraftedProgressiveJpeg(int width, int height, int components, int scans) {
  std::vector<std::uint8_t> out;
  auto put = [&out](int byte) { out.push_back(static_cast<std::uint8_t>(byte)); };
  auto put16 = [&put](int value) {
    put(value >> 8);
    put(value & 0xFF);
  };
  put(0xFF), put(0xD8);  // start of image
  put(0xFF), put(0xDB), put16(67), put(0);  // quantisation table 0, all ones
  for (int i = 0; i < 64; ++i) put(1);
  put(0xFF), put(0xCA), put16(8 + 3 * components);  // progressive, arithmetic coding
  put(8), put16(height), put16(width), put(components);
  for (int c = 1; c <= components; ++c) put(c), put(0x11), put(0);
  for (int s = 0; s < scans; ++s) {
    put(0xFF), put(0xDA), put16(6 + 2 * components), put(components);
    for (int c = 1; c <= components; ++c) put(c), put(0);
    put(0), put(0), put(0);  // DC only, first pass, no successive approximation
  }
  put(0xFF), put(0xD9);  // end of image
  return out;
}
