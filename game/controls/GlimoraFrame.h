#pragma once
// A blue frame drawn around other controls; clicks pass through it.

#include "framework/widgets/Widget.h"

namespace Kova {

class GlimoraFrame : public Widget {
public:
    GlimoraFrame();

    void Draw(Graphics& g) override;
};

} // namespace Kova
