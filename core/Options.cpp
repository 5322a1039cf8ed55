#include "core/Options.h"

namespace tevra {

OptionState Options;

}  // namespace tevra
