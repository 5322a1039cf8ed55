// The poke: one address and value written into memory at the end of every
// frame, so that the running program cannot change that byte for longer
// than a frame. Cleared it is 0x0000 / 0xF3, which rewrites the ROM's first
// byte with the value it already holds.
#pragma once

#include <cstdint>

#include "core/Z80State.h"

namespace tevra {

struct PokeState {
    uint16_t address = 0x0000;
    uint8_t value = 0xF3;
};

extern PokeState PendingPoke;

inline void ClearPendingPoke() { PendingPoke = PokeState{}; }

// Written directly, past the ROM guard, as every frame end does.
inline void ApplyPendingPoke() { Memory[PendingPoke.address] = PendingPoke.value; }

}  // namespace tevra
