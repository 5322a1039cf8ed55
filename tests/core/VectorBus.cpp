// The reference suite's bus, linked in place of the Spectrum's ports: a port
// read returns the high byte of the port address; writes go nowhere.
#include "core/Ports.h"

namespace tevra {

uint8_t ReadPort(uint8_t high, uint8_t) {
    return high;
}

void WritePort(uint8_t, uint8_t) {}

}  // namespace tevra
