#include "files/PendingPoke.h"

namespace tevra {

PokeState PendingPoke;

}  // namespace tevra
