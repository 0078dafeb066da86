#include "game/presentation/DrawRandom.h"

namespace Kova {

DrawRandom& GetDrawRandom()
{
    static DrawRandom random;
    return random;
}

} // namespace Kova
