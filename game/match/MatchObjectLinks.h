#pragma once

namespace Kova {

// Lets effects and floating texts that follow a level object save it as an
// object reference of the state stream (once per process).
void InstallMatchObjectLinks();

} // namespace Kova
