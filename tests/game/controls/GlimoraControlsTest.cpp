// The skinned controls: the button's blink and its hover sound, the label
// colour schemes, the rectangles of the hot-spot image buttons, the radio
// check box, the slider's highlight and the blue frame.

#include "framework/fonts/FontData.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetFlags.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ResourceIds.h"
#include "game/controls/ButtonFontColors.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraCheckbox.h"
#include "game/controls/GlimoraFactories.h"
#include "game/controls/GlimoraSlider.h"
#include "game/controls/SimpleButton.h"
#include "tests/game/controls/ControlsTestSupport.h"
#include "tests/game/looks/ShapeDrawTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Kova::Test {
namespace {

// Run lengths of the lit and dark phases of a flash blink, first phase first.
std::vector<std::pair<bool, int>> BlinkRuns(GlimoraButton& button)
{
    std::vector<std::pair<bool, int>> runs;
    while (button.IsBlinking()) {
        const bool lit = button.IsBlinkLit();
        if (runs.empty() || runs.back().first != lit)
            runs.emplace_back(lit, 0);
        ++runs.back().second;
        button.Update();
    }
    return runs;
}

TEST(GlimoraButton, TwoPeriodsOfFlashBlinkingLightTwiceAndStop)
{
    ControlsApp app;
    GlimoraButton button(1, nullptr, nullptr);
    button.StartBlinking(2, false);
    EXPECT_EQ(button.mBlinkCountdown, 149);
    const std::vector<std::pair<bool, int>> expected{{false, 30}, {true, 30}, {false, 30}, {true, 30}, {false, 29}};
    EXPECT_EQ(BlinkRuns(button), expected);
    EXPECT_EQ(button.mBlinkCountdown, 0);

    button.StartBlinking(1, true);
    EXPECT_EQ(button.mBlinkCountdown, 59);
}

TEST(GlimoraButton, BlinkShowsTheOverCellOnlyInItsLitPhaseAndWaitsWithoutFocus)
{
    ControlsApp app;
    const std::unique_ptr<Image> image = MakeTestImage(60, 80, 1, 2);
    std::unique_ptr<GlimoraButton> button = CreateGlimoraImageButton(1, nullptr, image.get(), false);
    app.widgetManager->AddChild(button.get());
    button->StartBlinking(1, true);
    auto overBlits = [&] {
        RecordingImage screen;
        Graphics g(&screen);
        button->Draw(g);
        int count = 0;
        for (const DrawCall& call : screen.BlitsOf(image.get()))
            count += call.sourceRect.height > 0 && call.sourceRect.y < 40 ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(button->IsBlinkLit());
    EXPECT_GT(overBlits(), 0);
    for (int i = 0; i < 30; ++i)
        button->Update();
    EXPECT_FALSE(button->IsBlinkLit());
    EXPECT_EQ(overBlits(), 0) << "the normal state of a hot spot draws nothing";

    app.widgetManager->mAppHasFocus = false;
    const int countdown = button->mBlinkCountdown;
    button->Update();
    EXPECT_EQ(button->mBlinkCountdown, countdown) << "the blink waits while the window is in the background";
    app.widgetManager->RemoveChild(button.get());
}

TEST(GlimoraButton, HoverSoundAtMostOncePer31UpdatesAndNeverWhileSliding)
{
    ControlsApp app;
    FakeControlsHost host;
    GlimoraButton button(1, nullptr, nullptr);
    button.mHoverSound = 7;
    button.mStopBlinkingOnHover = true;
    button.StartBlinking(3, false);
    struct Step {
        int update;
        bool sliding;
        bool heard;
    };
    for (const Step& s : {Step{100, false, true}, Step{130, false, false}, Step{131, false, true},
                         Step{200, true, false}, Step{201, false, true}}) {
        app.played.clear();
        app.timing.updateCount = s.update;
        host.sliding = s.sliding;
        button.MouseEnter();
        EXPECT_EQ(app.played, s.heard ? std::vector<int>{7} : std::vector<int>{}) << s.update;
    }
    EXPECT_FALSE(button.IsBlinking()) << "entering stops the blink";
}

TEST(GlimoraButton, ClickSoundAndTheRightButtonRelease)
{
    ControlsApp app;
    ScopedSoundId click(Res::SOUND_BUTTON1, 41);
    std::unique_ptr<GlimoraButton> button = CreateGlimoraButton(nullptr, 3, nullptr, "OK");
    button->MouseDown(5, 5, 1);
    EXPECT_EQ(app.played, std::vector<int>{Res::SOUND_BUTTON1});
    button->MouseUp(5, 5, -1);
    EXPECT_TRUE(button->mReleasedWithRightButton);
    button->MouseUp(5, 5, 1);
    EXPECT_FALSE(button->mReleasedWithRightButton);
}

TEST(ButtonFontColors, SchemesSetTheThreeLayersWithOpacity)
{
    FontData font;
    for (int i = 0; i < 4; ++i)
        font.layers.emplace_back(&font);
    struct Case {
        int scheme;
        float opacity;
        Color first;
        Color second;
        Color glowAdd;
    };
    const Case cases[] = {
        {0, 1.0f, {0, 38, 76, 204}, {231, 255, 243, 255}, {25, 178, 76, 90}},
        {16, 0.5f, {91, 30, 84, 127}, {251, 84, 234, 127}, {204, 43, 183, 45}},
        {19, 0.25f, {19, 51, 216, 63}, {101, 243, 248, 63}, {76, 196, 247, 22}},
        {22, 1.0f, {0, 106, 41, 255}, {255, 253, 228, 255}, {246, 255, 0, 90}},
    };
    for (const Case& c : cases) {
        ApplyButtonFontColors(font, c.scheme, c.opacity);
        auto layer = font.layers.begin();
        EXPECT_EQ((layer++)->colorMult, c.first) << c.scheme;
        EXPECT_EQ((layer++)->colorMult, c.second) << c.scheme;
        EXPECT_EQ(layer->colorMult, Color(255, 255, 255, 0)) << "the glow's multiply loses its alpha";
        EXPECT_EQ((layer++)->colorAdd, c.glowAdd) << c.scheme;
        EXPECT_EQ(layer->colorMult, Color::White) << "a fourth layer is left alone";
    }
}

TEST(GlimoraImageButton, CellsSideBySideStackedOrWhole)
{
    struct Case {
        const char* what;
        int width, height, columns, rows;
        bool whole;
        Rect over;
        Rect down;
        bool glow;
    };
    const Case cases[] = {
        {"side by side", 120, 40, 2, 1, false, {0, 0, 60, 40}, {60, 0, 60, 40}, false},
        {"stacked", 60, 80, 1, 2, false, {0, 0, 60, 40}, {0, 40, 60, 40}, false},
        {"whole", 50, 50, 1, 1, true, {0, 0, 50, 50}, {0, 0, 50, 50}, true},
        {"whole of a strip stays stacked", 60, 80, 1, 2, true, {0, 0, 60, 40}, {0, 0, 60, 40}, true},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Image> image = MakeTestImage(c.width, c.height, c.columns, c.rows);
        std::unique_ptr<GlimoraButton> button = CreateGlimoraImageButton(4, nullptr, image.get(), c.whole);
        EXPECT_EQ(button->mWidth, c.over.width) << c.what;
        EXPECT_EQ(button->mHeight, c.over.height) << c.what;
        EXPECT_EQ(button->mNormalRect, Rect(0, 0, 1, 0)) << c.what;
        EXPECT_EQ(button->mOverRect, c.over) << c.what;
        EXPECT_EQ(button->mDownRect, c.down) << c.what;
        EXPECT_EQ(button->mPressedGlow, c.glow) << c.what;
        EXPECT_EQ(button->mLabelScheme, NoLabelScheme);
    }
}

TEST(GlimoraImageButton, PressedWholeButtonGlowsAdditively)
{
    ControlsApp app;
    const std::unique_ptr<Image> image = MakeTestImage(50, 50);
    std::unique_ptr<GlimoraButton> button = CreateGlimoraImageButton(4, nullptr, image.get(), true);
    button->mIsDown = true;
    button->mIsOver = true;
    RecordingImage screen;
    Graphics g(&screen);
    button->Draw(g);
    int additive = 0;
    for (const DrawCall& call : screen.BlitsOf(image.get()))
        additive += call.drawMode == DrawMode::Additive ? 1 : 0;
    EXPECT_GT(additive, 0);
    EXPECT_LT(additive, static_cast<int>(screen.BlitsOf(image.get()).size()));
}

class ToggleRecorder : public CheckboxListener {
public:
    void CheckboxToggled(int id, bool checked) override { toggles.emplace_back(id, checked); }
    std::vector<std::pair<int, bool>> toggles;
};

TEST(GlimoraCheckbox, CheckedRadioBoxSwallowsTheClickButPlaysItsSound)
{
    ControlsApp app;
    ScopedSoundId click(Res::SOUND_BUTTON2, 42);
    ToggleRecorder listener;
    std::unique_ptr<GlimoraCheckbox> box = CreateGlimoraRadioCheckbox(6, &listener, 0, "Easy");
    ASSERT_TRUE(box);
    box->MouseDown(3, 3, 1);
    EXPECT_TRUE(box->mChecked) << "an unchecked radio box checks";
    EXPECT_EQ(listener.toggles.size(), 1u);
    app.played.clear();
    box->MouseDown(3, 3, 1);
    EXPECT_TRUE(box->mChecked);
    EXPECT_EQ(listener.toggles.size(), 1u) << "nobody hears of the swallowed click";
    EXPECT_EQ(app.played, std::vector<int>{Res::SOUND_BUTTON2});

    EXPECT_FALSE(MakeGlimoraCheckbox(6, &listener, 2)) << "no third style";
}

TEST(GlimoraCheckbox, LabelSchemesByStyleAndState)
{
    std::unique_ptr<GlimoraCheckbox> tick = MakeGlimoraCheckbox(1, nullptr, 0);
    std::unique_ptr<GlimoraCheckbox> toggle = MakeGlimoraCheckbox(2, nullptr, 1);
    EXPECT_EQ(tick->GetLabelScheme(), 19);
    tick->mIsOver = true;
    EXPECT_EQ(tick->GetLabelScheme(), 20);
    EXPECT_EQ(toggle->GetLabelScheme(), 19);
    toggle->mIsOver = true;
    EXPECT_EQ(toggle->GetLabelScheme(), 21);
    toggle->mIsDown = true;
    EXPECT_EQ(toggle->GetLabelScheme(), 22);
    toggle->mIsDown = toggle->mIsOver = false;
    toggle->mChecked = true;
    EXPECT_EQ(toggle->GetLabelScheme(), 22);
}

TEST(GlimoraCheckbox, ALabelLongerThanItsBoxIsDrawnWhole)
{
    RecordingFont font;
    std::unique_ptr<GlimoraCheckbox> box = CreateGlimoraRadioCheckbox(1, nullptr, 0, "Play Computer");
    ASSERT_TRUE(box);
    box->mLabelFont = &font;
    // Laid out narrower than tick and label together, as the duel's choice does.
    box->Resize(0, 0, 100, 24);
    RecordingImage screen;
    Graphics g(&screen);
    WidgetFlagState state;
    box->DrawTree(state, g);
    ASSERT_EQ(font.texts.size(), 1u);
    const int labelRight = font.texts[0].x + font.StringWidth("Play Computer");
    ASSERT_GT(labelRight, box->mWidth);
    EXPECT_GE(g.clipRect.width, labelRight) << "the label is not cut at the box's edge";
}

TEST(SimpleButton, AStripOfCelsShowsOneCelPerState)
{
    const struct {
        const char* what;
        int rows;
        bool over, down;
        Rect source;
        int x;
        Color color;
    } cases[] = {
        {"normal", 3, false, false, {0, 0, 60, 20}, 0, {255, 255, 0}},
        {"hovered", 3, true, false, {0, 20, 60, 20}, 0, {136, 255, 136}},
        {"pressed", 3, true, true, {0, 40, 60, 20}, 1, {136, 255, 136}},
        {"pressed, one picture", 1, true, true, {0, 0, 60, 60}, 1, {136, 255, 136}},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<Image> image = MakeTestImage(60, 60, 1, c.rows);
        std::unique_ptr<SimpleButton> button = CreateSimpleButton(100, nullptr, image.get(), 0, 0);
        EXPECT_EQ(button->mWidth, c.source.width) << c.what;
        EXPECT_EQ(button->mHeight, c.source.height) << c.what;
        button->mIsOver = c.over;
        button->mIsDown = c.down;
        RecordingImage screen;
        Graphics g(&screen);
        button->Draw(g);
        const std::vector<DrawCall> blits = screen.BlitsOf(image.get());
        ASSERT_EQ(blits.size(), 1u) << c.what;
        EXPECT_EQ(blits[0].sourceRect, c.source) << c.what;
        EXPECT_EQ(blits[0].x, c.x) << c.what;
        EXPECT_EQ(blits[0].color.red, c.color.red) << c.what;
        EXPECT_EQ(blits[0].color.blue, c.color.blue) << c.what;
    }
}

TEST(GlimoraSlider, HighlightRunsFromHalfTheThumbToTheThumbsCentreAtTheEnd)
{
    const std::unique_ptr<Image> thumb = MakeTestImage(24, 24);
    const std::unique_ptr<Image> highlight = MakeTestImage(200, 24);
    ScopedResource<Image> thumbRef{Res::IMAGE_DLG_SLIDERORB, thumb.get()};
    ScopedResource<Image> highlightRef{Res::IMAGE_DLG_SLIDERHILIGHT, highlight.get()};
    GlimoraSlider slider(1, nullptr);
    EXPECT_FALSE(slider.mClip);
    for (const auto& [value, width] : {std::pair{0.0, 12}, std::pair{0.5, 100}, std::pair{1.0, 188}, std::pair{1.5, 200}}) {
        slider.mValue = value;
        EXPECT_EQ(slider.GetHighlightWidth(), width) << value;
    }
}

} // namespace
} // namespace Kova::Test
