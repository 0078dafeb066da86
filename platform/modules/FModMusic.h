#pragma once
// The module songs of the sound library module, as its sample half sees them.

namespace FMod {

// Frees every song: FSOUND_Close takes the songs with the samples.
void FreeAllSongs();

} // namespace FMod
