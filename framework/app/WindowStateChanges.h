#pragma once
// Window state changes that the live window messages and demo playback apply
// alike, so that a played-back run changes exactly what the recorded one did.

namespace Kova {

class KovaAppBase;

// The window was minimised or restored: the automatic mute follows (when the
// application mutes itself) and the active state is worked out again.
void ApplyMinimisedChange(KovaAppBase& app, bool minimised);

} // namespace Kova
