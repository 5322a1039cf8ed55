// The scriptable test host: what tests set up and what they read back.
#pragma once

#include <cstdint>

namespace tevra::testhost {

struct SpeakerRecord {
    bool on = false;           // the gate's current state
    uint64_t changes = 0;      // calls that changed it
    uint64_t calls = 0;        // all calls
};

extern SpeakerRecord Speaker;

// Puts every recorded and scripted value back to its start.
void Reset();

}  // namespace tevra::testhost
