#pragma once
// The game's horizontal slider: the orb thumb over a labelled plate whose
// highlight grows with the value. It draws outside its own rectangle.

#include "framework/widgets/Slider.h"

#include <string>

namespace Kova {

class GlimoraSlider : public Slider {
public:
    std::string mLabel;

    GlimoraSlider(int id, SliderListener* listener);

    // The highlight's visible width for the value.
    int GetHighlightWidth() const;

    void Draw(Graphics& g) override;
};

} // namespace Kova
