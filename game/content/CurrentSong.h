#pragma once
// The code of the song the game plays now (-1 before the first one); the sound
// queue's music duck sets that song's volume.
// todo: the game's application class keeps the code when its music selection is built

namespace Kova {

int GetCurrentSongCode();
void SetCurrentSongCode(int code);

} // namespace Kova
