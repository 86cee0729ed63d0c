// The board picture for screens of more device pixels per pixel: the pictures rendered
// from the board's drawing at twice and three times the size, built into the program
// beside the one the main form's description holds.
#pragma once

#include <cstdint>
#include <span>

class TBoardImage;

// The bytes of the board picture at `scale` (2 or 3), empty for any other scale.
// Generated from app/assets/board@<scale>x.jpg.
std::span<const std::uint8_t> BoardPictureAtScale(int scale);

// Gives the board image's JPEG picture its larger resolutions, so that it is drawn from
// the one that suits the screen. Nothing is decoded here; a board image without a JPEG
// picture is left alone.
void AddBoardPictureResolutions(TBoardImage* image);
