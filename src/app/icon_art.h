#pragma once
// The game's application icon, drawn by code at any size: a hooded assassin in black
// with a red scarf and a pale face, a dagger raised at his side, and a guard's red
// vision cone sweeping past behind him, on a dark tile with rounded corners.
#include "engine/render/png_file.h"

// The icon at `size` x `size` pixels (16..1024), RGBA with a transparent outside.
// Every pixel is 4x4 supersampled, so the small menu sizes stay smooth.
eng::RgbaImage drawIcon(int size);

// The sizes a desktop's icon theme looks for (hicolor/NxN/apps).
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
