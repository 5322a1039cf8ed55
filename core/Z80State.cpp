/*
 * Defines the processor state and the 64 KiB memory, aligned to 64 bytes.
 */
#include "core/Z80State.h"

namespace tevra {

Z80State Cpu;
alignas(64) uint8_t Memory[65536];

}  // namespace tevra
