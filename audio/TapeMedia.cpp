/*
 * Defines the tape image, the recording's sample rate and its file name.
 */
#include "audio/AudioFile.h"
#include "audio/TapImage.h"

namespace tevra {

TapImageState TapImage;
int32_t AudioFileRate = 44100;
std::string AudioFileName;

}  // namespace tevra
