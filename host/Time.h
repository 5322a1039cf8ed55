// The host's clock: the high-resolution counter and a sleep until a reading
// of it.
#pragma once

#include <cstdint>

namespace tevra::host {

// The high-resolution counter, 1,193,182 ticks per second.
constexpr uint64_t CounterFrequency = 1193182;
uint64_t ReadCounter();
// Returns once ReadCounter() has reached `counter`, having slept through
// most of the wait: the thread sleeps until shortly before, then polls the
// counter for the rest. Returns at once when the time has already come.
void SleepUntil(uint64_t counter);

}  // namespace tevra::host
