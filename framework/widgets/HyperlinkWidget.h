#pragma once

#include "framework/core/Color.h"
#include "framework/widgets/ButtonWidget.h"

namespace Kova {

// A button drawn as underlined text. It has no background of its own, so a
// change of hover repaints what lies behind it.
class HyperlinkWidget : public ButtonWidget {
public:
    Color mColor = Color::White;
    Color mOverColor = Color::White;
    int mUnderlineSize = 1;    // underline lines
    int mUnderlineOffset = 3;  // below the baseline

    // The owner sets the id.
    explicit HyperlinkWidget(ButtonListener* listener);
    // The first game's form.
    HyperlinkWidget(int id, ButtonListener* listener);

    void Draw(Graphics& g) override;
    void MouseEnter() override;
    void MouseLeave() override;
};

} // namespace Kova
