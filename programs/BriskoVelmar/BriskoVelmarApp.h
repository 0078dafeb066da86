#pragma once

#include "framework/app/KovaApp.h"

// The later edition's application object: the product's identity and the
// window the game asks for.
// todo: the game's own application class in its place
class BriskoVelmarApp : public Kova::KovaApp {
public:
    BriskoVelmarApp();
};
