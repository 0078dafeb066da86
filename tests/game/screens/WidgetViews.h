#pragma once
// The widgets a view shows, where the screen shows them: the widget trees of
// the game's own screens and dialogs made in this process, for the gallery's
// overlays and the layout checks.

#include "framework/core/Rect.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/Slider.h"
#include "framework/widgets/WidgetManager.h"
#include "game/controls/GlimoraCheckbox.h"
#include "game/controls/GlimoraSlider.h"
#include "tests/game/app/AppScreensSupport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Kova::Test {

struct PlacedWidget {
    const Widget* widget = nullptr;
    const Widget* parent = nullptr; // null for the root's children
    std::string kind;
    std::string label;
    Rect place;
    bool clickable = false;
};

inline std::string KindOf(const Widget& widget)
{
    int status = 0;
    const char* mangled = typeid(widget).name();
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                           &std::free);
    std::string kind = status == 0 && name ? name.get() : mangled;
    if (kind.rfind("Kova::", 0) == 0)
        kind.erase(0, 6);
    return kind;
}

inline std::string LabelOf(const Widget& widget)
{
    if (const auto* button = dynamic_cast<const ButtonWidget*>(&widget))
        return button->mLabel;
    if (const auto* box = dynamic_cast<const GlimoraCheckbox*>(&widget))
        return box->mLabel;
    if (const auto* slider = dynamic_cast<const GlimoraSlider*>(&widget))
        return slider->mLabel;
    return {};
}

inline bool Clickable(const Widget& widget)
{
    return dynamic_cast<const ButtonWidget*>(&widget) != nullptr || dynamic_cast<const Checkbox*>(&widget) != nullptr ||
           dynamic_cast<const Slider*>(&widget) != nullptr;
}

// The visible widgets of the tree, the root's corner at `origin`.
inline void CollectWidgets(const Widget& widget, const Widget* parent, const Point& origin,
                           std::vector<PlacedWidget>& out)
{
    if (!widget.mVisible)
        return;
    const Point corner(origin.x + widget.mX, origin.y + widget.mY);
    out.push_back({&widget, parent, KindOf(widget), LabelOf(widget),
                   Rect(corner.x, corner.y, widget.mWidth, widget.mHeight), Clickable(widget)});
    for (const Widget* child : widget.mChildren)
        if (child != nullptr)
            CollectWidgets(*child, &widget, corner, out);
}

inline std::vector<PlacedWidget> WidgetsOf(const Widget& widget, const Point& origin = Point(0, 0))
{
    std::vector<PlacedWidget> placed;
    CollectWidgets(widget, nullptr, origin, placed);
    return placed;
}

// What the application shows (screens, dialogs and their controls, the board), not the plain screens a
// process may have in place of the real ones. A dialog's buttons and controls stand beside it in the root,
// stacked right after it: they count as its children.
inline std::vector<PlacedWidget> ShownWidgets(const LoadedApp& loaded)
{
    std::vector<PlacedWidget> placed;
    const Widget* dialog = nullptr;
    for (const Widget* child : loaded.app->widgetManager->mChildren) {
        if (child == nullptr)
            continue;
        const bool isDialog = dynamic_cast<const Dialog*>(child) != nullptr;
        if (isDialog)
            dialog = child;
        if (child->mVisible && KindOf(*child).rfind("Test::Plain", 0) != 0)
            CollectWidgets(*child, isDialog ? nullptr : dialog, Point(0, 0), placed);
    }
    return placed;
}

} // namespace Kova::Test
