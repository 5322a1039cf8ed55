#include "audio/TapImage.h"

namespace tevra {

TapImageState TapImage;

}  // namespace tevra
