#include "game/content/CurrentSong.h"

#include <atomic>

namespace Kova {

namespace {

std::atomic<int> gCurrentSongCode{-1};

} // namespace

int GetCurrentSongCode()
{
    return gCurrentSongCode.load(std::memory_order_relaxed);
}

void SetCurrentSongCode(int code)
{
    gCurrentSongCode.store(code, std::memory_order_relaxed);
}

int SongTrackOfCode(int code)
{
    switch (code) {
    case 1000:
        return 3;
    case 2000:
        return 5;
    case 3000:
        return 1;
    case 4000:
        return 2;
    case 5000:
        return 4;
    default:
        break;
    }
    if (code <= 0)
        return code;
    return 6 + (code - 1) / 6;
}

} // namespace Kova
