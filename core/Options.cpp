/*
 * Defines the option state, with its default values, and an initially empty change listener.
 */
#include "core/Options.h"

namespace tevra {

OptionState Options;
void (*OptionsChangedListener)(OptionGroup) = nullptr;

}  // namespace tevra
