// JPEG pictures made by tests with libjpeg.
#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "toolkit/Graphics.h"

// A w x h JPEG of quality 100; grey pictures take the red channel of `color`.
inline std::vector<std::uint8_t> EncodeJpeg(int w, int h, bool grey, bool progressive,
                                     const std::function<TColor(int x, int y)>& color) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  // The standard handlers end the process on a fatal libjpeg error, so no failure is returned to
  // the caller.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and enlarges this buffer itself; it belongs to the caller afterwards, hence
  // the free below.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // Chooses the defaults from in_color_space, so the input format has to be set before this call
  // and quality and progression after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(w * info.input_components));
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < w; ++x) {
      const TColor c = color(x, y);
      if (grey) {
        row[x] = static_cast<JSAMPLE>(c & 0xFF);
      } else {
        // TColor holds red in the low byte: 0x0000FF gives the samples 255, 0, 0.
        row[3 * x + 0] = static_cast<JSAMPLE>(c & 0xFF);
        row[3 * x + 1] = static_cast<JSAMPLE>((c >> 8) & 0xFF);
        row[3 * x + 2] = static_cast<JSAMPLE>((c >> 16) & 0xFF);
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // out and size are final only after jpeg_finish_compress has flushed the last bytes.
  std::vector<std::uint8_t> bytes(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&info);
  return bytes;
}

