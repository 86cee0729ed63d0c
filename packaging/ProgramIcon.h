// The program's icon as PNG images of several sizes, built into the program.
#pragma once

#include <cstddef>
#include <span>

struct ProgramIconImage {
  int size;                   // width and height in pixels
  const unsigned char* png;   // the PNG file's bytes
  std::size_t length;
};

// Every rendered size, smallest first.
std::span<const ProgramIconImage> ProgramIconImages();
