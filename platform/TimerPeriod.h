#pragma once
// The multimedia timer resolution requests. The monotonic clock behind
// timeGetTime already counts whole milliseconds, so a request only has to be
// accepted and paired.

#include "platform/WinTypes.h"

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

// Periods of 1 ms and more are accepted; 0 answers TIMERR_NOCANDO.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
