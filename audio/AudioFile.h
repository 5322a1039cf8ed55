// The recording played as tape input (a .wav or .raw file of 8-bit samples).
#pragma once

#include <cstdint>
#include <string>

namespace tevra {

// Samples per second of the recording; 44,100 until a .wav file says otherwise.
extern int32_t AudioFileRate;
// The chosen file's name without its folder, shown in the window title.
extern std::string AudioFileName;

}  // namespace tevra
