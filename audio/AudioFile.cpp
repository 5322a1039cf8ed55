/*
 * Defines the recording's sample rate, 44,100 by default, and its file name.
 */
#include "audio/AudioFile.h"

namespace tevra {

int32_t AudioFileRate = 44100;
std::string AudioFileName;

}  // namespace tevra
