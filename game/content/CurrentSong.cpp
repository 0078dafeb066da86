#include "game/content/CurrentSong.h"

namespace Kova {

namespace {

int gCurrentSongCode = -1;

} // namespace

int GetCurrentSongCode()
{
    return gCurrentSongCode;
}

void SetCurrentSongCode(int code)
{
    gCurrentSongCode = code;
}

} // namespace Kova
