#include "framework/widgets/WidgetListeners.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kova;

namespace {

TEST(WidgetListeners, PressWithClicksReachesAnOwnerThatOnlyHandlesPresses)
{
    struct Owner : ButtonListener {
        std::vector<int> pressed;
        void ButtonPressed(int id) override { pressed.push_back(id); }
    } owner;
    ButtonListener& listener = owner;
    listener.ButtonPressedWithClicks(7, -2);
    listener.ButtonPressedWithClicks(8, 3);
    listener.ButtonClicked(7);
    listener.ButtonHoverMove(7, 1, 2);
    EXPECT_EQ(owner.pressed, (std::vector<int>{7, 8}));
}

TEST(WidgetListeners, EditListenerAcceptsEverythingByDefault)
{
    struct Owner : EditListener {
    } owner;
    EditListener& listener = owner;
    EXPECT_TRUE(listener.IsKeyAllowed(1, 0x2E));
    EXPECT_TRUE(listener.IsCharAllowed(1, '\xFF'));
    EXPECT_TRUE(listener.IsTextAllowed(1, "anything"));
    listener.EditTextEntered(1, "x");
}

TEST(WidgetListeners, OneOwnerServesSeveralInterfaces)
{
    struct Screen : ButtonListener, CheckboxListener, SliderListener, ListListener, ScrollListener, DialogListener {
        std::vector<double> values;
        void CheckboxToggled(int, bool checked) override { values.push_back(checked ? 1 : 0); }
        void SliderValueChanged(int, double value) override { values.push_back(value); }
        void ScrollValueChanged(int, double value) override { values.push_back(-value); }
        void ListHighlightChanged(int, int, int newLine) override { values.push_back(newLine); }
        void DialogButtonClicked(int dialogId, int buttonId) override { values.push_back(dialogId + buttonId); }
    } screen;
    static_cast<CheckboxListener&>(screen).CheckboxToggled(1, true);
    static_cast<SliderListener&>(screen).SliderValueChanged(2, 0.25);
    static_cast<ScrollListener&>(screen).ScrollValueChanged(3, 4.5);
    static_cast<ListListener&>(screen).ListHighlightChanged(4, -1, 2);
    static_cast<ListListener&>(screen).ListRemoved(4);
    static_cast<DialogListener&>(screen).DialogButtonClicked(13, 1000);
    static_cast<DialogListener&>(screen).DialogButtonPressed(13, 1001);
    EXPECT_EQ(screen.values, (std::vector<double>{1, 0.25, -4.5, 2, 1013}));
}

} // namespace
