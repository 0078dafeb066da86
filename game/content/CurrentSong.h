#pragma once
// The code of the song the game plays now (-1 before the first one), kept by
// the application's music selection; the sound queue's music duck sets the
// volume of that song's track.

namespace Kova {

int GetCurrentSongCode();
void SetCurrentSongCode(int code);

// The music track a song code plays: the fever song's code itself, the menu
// codes' tracks, and 6 + the file of a level-song section; -1 for none.
int SongTrackOfCode(int code);

} // namespace Kova
