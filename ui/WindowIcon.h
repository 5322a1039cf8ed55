// The program's window icon: a small picture of the Spectrum 48K seen from
// above (the black case, four rows of ten keys and the four colour stripes),
// drawn pixel by pixel by this program.
#pragma once

#include "host/Resources.h"

namespace tevra {

inline constexpr int WindowIconSize = 32;

// The 32 x 32 picture, drawn on first use and kept.
const host::RgbPicture& WindowIcon();

}  // namespace tevra
