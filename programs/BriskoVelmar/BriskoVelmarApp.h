#pragma once

#include "framework/app/KovaAppBase.h"

// The later edition's application object as far as the game exists: the
// product's identity and the window the game asks for. The game's own
// application class takes its place once the game layer is built.
class BriskoVelmarApp : public Kova::KovaAppBase {
public:
    BriskoVelmarApp();
};
