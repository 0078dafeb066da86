#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace Kova {

// The header name of a DirectDraw, Direct3D 7 or DirectSound result code, or
// the code in "%x" form when it has none. Callers build "Call: NAME" texts from it.
std::string GetDirectXErrorString(HRESULT code);

} // namespace Kova
