#include "host/test/TestHost.h"

#include "host/Host.h"

namespace tevra {

namespace testhost {

SpeakerRecord Speaker;

void Reset() { Speaker = SpeakerRecord{}; }

}  // namespace testhost

void SpeakerGate(bool on) {
    ++testhost::Speaker.calls;
    if (testhost::Speaker.on != on) ++testhost::Speaker.changes;
    testhost::Speaker.on = on;
}

}  // namespace tevra
