#pragma once
// The game's horizontal slider: the orb thumb over a labelled plate whose
// highlight grows with the value. It draws outside its own rectangle.

#include "framework/widgets/Slider.h"
#include "game/content/ModVal.h"

#include <string>

namespace Kova {

class GlimoraSlider : public Slider {
public:
    // Where the plate and the label stand, from the slider's corner.
    static constexpr int PlateX = M(-170);
    static constexpr int PlateY = M(-2);
    static constexpr int LabelX = M(-152);
    static constexpr int LabelY = M(29);

    std::string mLabel;

    GlimoraSlider(int id, SliderListener* listener);

    // The highlight's visible width for the value.
    int GetHighlightWidth() const;

    void Draw(Graphics& g) override;
};

} // namespace Kova
