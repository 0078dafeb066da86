#include "framework/graphics/Font.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Kova;
using namespace Kova::Test;

namespace {

using Names = std::vector<std::string>;

constexpr std::uint32_t Black = 0xFF000000;
constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Green = 0xFF00FF00;
constexpr std::uint32_t Blue = 0xFF0000FF;
constexpr std::uint32_t Yellow = 0xFFFFFF00;

// An opaque black image: opaque fills and blits then store exact pixels.
std::unique_ptr<MemoryImage> BlackImage(int width, int height)
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->CreateBlank(width, height);
    Graphics g(image.get());
    g.SetColor(Color::FromArgb(Black));
    g.FillRect(0, 0, width, height);
    image->UpdateTransFlags();
    return image;
}

std::uint32_t Pixel(MemoryImage& image, int x, int y)
{
    return image.GetBits()[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(x)];
}

// Every pixel of a rectangle has the colour.
bool Filled(MemoryImage& image, const Rect& r, std::uint32_t color)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (Pixel(image, x, y) != color)
                return false;
    return true;
}

std::vector<std::string> Draws(const EventLog& log)
{
    std::vector<std::string> draws;
    for (const std::string& e : log)
        if (e.find(":Draw") != std::string::npos || e.find(":Overlay") != std::string::npos)
            draws.push_back(e);
    return draws;
}

struct PaintFixture : WidgetFixture {
    std::unique_ptr<MemoryImage> screen = BlackImage(100, 100);

    PaintFixture()
    {
        manager.SetCoordinateMapping(Rect(0, 0, 100, 100), Rect(0, 0, 100, 100));
        manager.mScreenImage = screen.get();
    }

    std::unique_ptr<RecordingWidget> Add(const std::string& name, Rect rect, std::uint32_t fill)
    {
        auto w = Make(name, rect);
        w->fill = Color::FromArgb(fill);
        manager.AddChild(w.get());
        return w;
    }
};

// Paints a 2 x 2 square of its colour at its origin in the overlay pass.
class OverlayWidget : public RecordingWidget {
public:
    using RecordingWidget::RecordingWidget;
    Color overlayColor = Color::White;
    void DrawOverlay(Graphics& g) override
    {
        g.SetColor(overlayColor);
        g.FillRect(0, 0, 2, 2);
    }
};

// Widths of six pixels a character; records what it is asked to draw.
class FakeFont : public Font {
public:
    struct Call {
        int x, y;
        std::string text;
        Color color;
    };
    std::vector<Call> calls;

    FakeFont()
    {
        ascent = 8;
        height = 10;
    }
    int StringWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    int CharWidth(char) override { return 6; }
    int CharWidthKern(char, char) override { return 6; }
    void DrawString(Graphics*, int x, int y, const std::string& text, const Color& color, const Rect&) override
    {
        calls.push_back(Call{x, y, text, color});
    }
    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<FakeFont>(*this); }
};

// ---- DrawScreen ---------------------------------------------------------------

TEST(WidgetPaint, OnlyDirtyTopLevelWidgetsArePaintedIntoThePersistentScreen)
{
    PaintFixture f;
    auto a = f.Add("A", Rect(0, 0, 50, 50), Red);
    auto b = f.Add("B", Rect(50, 0, 50, 50), Green);
    f.Take();

    EXPECT_TRUE(f.manager.DrawScreen());
    EXPECT_EQ(Draws(f.Take()), (Names{"A:Draw", "B:Draw"}));
    EXPECT_TRUE(Filled(*f.screen, Rect(0, 0, 50, 50), Red));
    EXPECT_TRUE(Filled(*f.screen, Rect(50, 0, 50, 50), Green));
    EXPECT_TRUE(Filled(*f.screen, Rect(0, 50, 100, 50), Black));
    EXPECT_TRUE(DirtyNames(f.manager).empty());

    // A keeps what it painted last time although its colour changed unmarked.
    a->fill = Color::FromArgb(Blue);
    b->fill = Color::FromArgb(Yellow);
    b->MarkDirty();
    EXPECT_TRUE(f.manager.DrawScreen());
    EXPECT_EQ(Draws(f.Take()), (Names{"B:Draw"}));
    EXPECT_TRUE(Filled(*f.screen, Rect(0, 0, 50, 50), Red));
    EXPECT_TRUE(Filled(*f.screen, Rect(50, 0, 50, 50), Yellow));

    EXPECT_FALSE(f.manager.DrawScreen());
    EXPECT_TRUE(Draws(f.Take()).empty());
}

TEST(WidgetPaint, ScreenIsOffsetByTheLogicalArea)
{
    PaintFixture f;
    // A letterboxed 80 x 100 area inside a 100 x 100 root.
    f.manager.SetCoordinateMapping(Rect(10, 0, 80, 100), Rect(0, 0, 200, 200));
    auto w = f.Add("W", Rect(10, 20, 5, 5), Red);
    f.manager.DrawScreen();
    EXPECT_TRUE(Filled(*f.screen, Rect(0, 20, 5, 5), Red));
    EXPECT_EQ(Pixel(*f.screen, 5, 20), Black);
}

TEST(WidgetPaint, ChildrenAreTranslatedClippedAndShieldedFromTheParentsState)
{
    class TintingParent : public RecordingWidget {
    public:
        using RecordingWidget::RecordingWidget;
        void Draw(Graphics& g) override
        {
            RecordingWidget::Draw(g);
            g.SetColor(Color::FromArgb(Blue));  // must not reach the children
            g.Translate(30, 30);
        }
    };
    class ColorProbe : public RecordingWidget {
    public:
        using RecordingWidget::RecordingWidget;
        Color seen;
        void Draw(Graphics& g) override
        {
            seen = g.GetColor();
            RecordingWidget::Draw(g);
        }
    };
    PaintFixture f;
    auto parent = std::make_unique<TintingParent>("P", &f.log, Rect(10, 10, 30, 30));
    auto child = std::make_unique<ColorProbe>("C", &f.log, Rect(20, 20, 30, 30));
    auto unclipped = std::make_unique<ColorProbe>("U", &f.log, Rect(25, 0, 20, 5));
    parent->fill = Color::FromArgb(Red);
    child->fill = Color::FromArgb(Green);
    unclipped->fill = Color::FromArgb(Yellow);
    unclipped->mClip = false;
    parent->AddChild(child.get());
    parent->AddChild(unclipped.get());
    f.manager.AddChild(parent.get());

    f.manager.DrawScreen();
    EXPECT_EQ(child->seen, Color(0, 0, 0, 255));
    EXPECT_TRUE(Filled(*f.screen, Rect(10, 10, 20, 20), Red));
    EXPECT_TRUE(Filled(*f.screen, Rect(30, 30, 10, 10), Green));  // cut at the parent's edge
    EXPECT_EQ(Pixel(*f.screen, 40, 40), Black);
    // Its own clip switch is off, but the parent's clip still holds.
    EXPECT_TRUE(Filled(*f.screen, Rect(35, 10, 5, 5), Yellow));
    EXPECT_EQ(Pixel(*f.screen, 40, 10), Black);
    parent->RemoveAllChildren(false, false);
}

TEST(WidgetPaint, HiddenWidgetsAreSkippedAndRepaintWhenShownAgain)
{
    PaintFixture f;
    auto panel = f.Add("P", Rect(0, 0, 60, 60), Red);
    auto button = f.Make("Btn", Rect(10, 10, 10, 10));
    button->fill = Color::FromArgb(Green);
    panel->AddChild(button.get());
    auto top = f.Add("T", Rect(70, 0, 20, 20), Blue);
    top->SetVisible(false);
    f.manager.DrawScreen();
    EXPECT_TRUE(Filled(*f.screen, Rect(10, 10, 10, 10), Green));
    EXPECT_TRUE(Filled(*f.screen, Rect(70, 0, 20, 20), Black));

    button->SetVisible(false);
    f.manager.DrawScreen();
    EXPECT_TRUE(Filled(*f.screen, Rect(10, 10, 10, 10), Red));
    f.Take();

    // Showing a widget hidden since the last paint reaches its top-level ancestor.
    button->SetVisible(true);
    top->SetVisible(true);
    EXPECT_TRUE(f.manager.DrawScreen());
    EXPECT_EQ(Draws(f.Take()), (Names{"P:Draw", "Btn:Draw", "T:Draw"}));
    EXPECT_TRUE(Filled(*f.screen, Rect(10, 10, 10, 10), Green));
    EXPECT_TRUE(Filled(*f.screen, Rect(70, 0, 20, 20), Blue));
    panel->RemoveAllChildren(false, false);
}

TEST(WidgetPaint, DrawFlagRemovedBelowAModalWidget)
{
    PaintFixture f;
    auto back = f.Add("Back", Rect(0, 0, 100, 100), Red);
    auto backChild = f.Make("BackChild", Rect(0, 0, 10, 10));
    back->AddChild(backChild.get());
    auto dialog = f.Add("D", Rect(40, 40, 20, 20), Green);
    f.manager.PushModalWidget(dialog.get(), FlagModifier{0, DrawFlag | MouseFlag | FocusFlag});
    f.Take();
    f.manager.DrawScreen();
    EXPECT_EQ(Draws(f.Take()), (Names{"D:Draw"}));
    EXPECT_TRUE(Filled(*f.screen, Rect(40, 40, 20, 20), Green));
    EXPECT_EQ(Pixel(*f.screen, 0, 0), Black);
    back->RemoveAllChildren(false, false);
}

TEST(WidgetPaint, ContextFollowsTheApplicationsDrawingPath)
{
    class ContextProbe : public RecordingWidget {
    public:
        using RecordingWidget::RecordingWidget;
        bool fastStretch = false;
        bool linearBlend = false;
        void Draw(Graphics& g) override
        {
            fastStretch = g.fastStretch;
            linearBlend = g.linearBlend;
        }
    };
    for (const bool is3D : {false, true}) {
        PaintFixture f;
        f.host.is3D = is3D;
        auto w = std::make_unique<ContextProbe>("W", &f.log);
        f.manager.AddChild(w.get());
        f.manager.DrawScreen();
        EXPECT_EQ(w->fastStretch, !is3D);
        EXPECT_EQ(w->linearBlend, is3D);
        EXPECT_EQ(f.host.is3DQueries, 1);
    }
}

// ---- overlays -----------------------------------------------------------------

TEST(WidgetPaint, OverlaysAreDrawnByPriorityBeneathWidgetsOfHigherPriority)
{
    PaintFixture f;
    auto queueOnDraw = [](std::vector<int> priorities) {
        return [priorities](RecordingWidget& self, const std::string& e) {
            if (e == "Draw")
                for (int p : priorities)
                    self.QueueOverlay(p);
        };
    };
    auto a = f.Add("A", Rect(0, 0, 10, 10), Red);
    auto b = f.Add("B", Rect(0, 0, 10, 10), Red);
    auto c = f.Add("C", Rect(0, 0, 10, 10), Red);
    auto d = f.Add("D", Rect(0, 0, 10, 10), Red);
    a->hook = queueOnDraw({5, 1});
    b->hook = queueOnDraw({1, 7});
    c->mPriority = 3;
    d->hook = queueOnDraw({0});
    f.Take();

    f.manager.DrawScreen();
    EXPECT_EQ(Draws(f.Take()), (Names{"A:Draw", "B:Draw", "A:Overlay(1)", "B:Overlay(1)", "C:Draw", "D:Draw",
                                      "D:Overlay(0)", "A:Overlay(5)", "B:Overlay(7)"}));
    EXPECT_TRUE(f.manager.mOverlayQueue.empty());
    EXPECT_EQ(f.manager.mLowestOverlayPriority, INT_MAX);

    // Each paint queues anew.
    d->MarkDirty();
    f.manager.DrawScreen();
    EXPECT_EQ(Draws(f.Take()), (Names{"D:Draw", "D:Overlay(0)"}));
}

TEST(WidgetPaint, OverlayIsDrawnAtTheWidgetsScreenPosition)
{
    PaintFixture f;
    f.manager.SetCoordinateMapping(Rect(10, 0, 80, 100), Rect(0, 0, 80, 100));
    auto panel = f.Add("P", Rect(30, 30, 40, 40), Red);
    auto badge = std::make_unique<OverlayWidget>("Badge", &f.log, Rect(5, 6, 10, 10));
    badge->overlayColor = Color::FromArgb(Yellow);
    badge->hook = [](RecordingWidget& self, const std::string& e) {
        if (e == "Draw")
            self.QueueOverlay(0);
    };
    panel->AddChild(badge.get());
    f.manager.DrawScreen();
    // (30 + 5 - 10, 30 + 6): the nested widget's own place, outside any clip.
    EXPECT_TRUE(Filled(*f.screen, Rect(25, 36, 2, 2), Yellow));
    EXPECT_EQ(Pixel(*f.screen, 27, 36), Red);
    panel->RemoveAllChildren(false, false);
}

TEST(WidgetPaint, OverlayOfAWidgetRemovedBeforeItsTurnIsDropped)
{
    PaintFixture f;
    auto a = f.Add("A", Rect(0, 0, 10, 10), Red);
    auto b = f.Add("B", Rect(20, 0, 10, 10), Red);
    a->hook = [&](RecordingWidget& self, const std::string& e) {
        if (e == "Draw")
            self.QueueOverlay(0);
    };
    f.Take();
    // Queued outside a paint (as DrawToImage leaves them), then removed.
    Graphics g(f.screen.get());
    f.manager.DrawToImage(g);
    f.manager.RemoveChild(a.get());
    for (const DeferredOverlay& o : f.manager.mOverlayQueue)
        EXPECT_NE(o.widget, a.get());
    f.Take();
    f.manager.DrawScreen();
    EXPECT_EQ(Draws(f.Take()), (Names{"B:Draw"}));
}

// ---- DrawToImage and the screen surface ---------------------------------------

TEST(WidgetPaint, DrawToImageCapturesTheWholeTreeAndLeavesDirtyMarks)
{
    PaintFixture f;
    f.manager.SetCoordinateMapping(Rect(10, 0, 80, 100), Rect(0, 0, 80, 100));
    auto a = f.Add("A", Rect(0, 0, 50, 50), Red);
    auto b = f.Add("B", Rect(50, 0, 50, 50), Green);
    auto hidden = f.Add("H", Rect(0, 50, 50, 50), Blue);
    hidden->mVisible = false;
    f.manager.DrawScreen();
    b->MarkDirty();
    f.Take();

    auto capture = BlackImage(100, 100);
    Graphics g(capture.get());
    f.manager.DrawToImage(g);
    EXPECT_EQ(Draws(f.Take()), (Names{"A:Draw", "B:Draw"}));
    EXPECT_TRUE(Filled(*capture, Rect(0, 0, 50, 50), Red));  // no letterbox offset
    EXPECT_TRUE(Filled(*capture, Rect(50, 0, 50, 50), Green));
    EXPECT_TRUE(Filled(*capture, Rect(0, 50, 50, 50), Black));
    EXPECT_EQ(DirtyNames(f.manager), (Names{"B"}));
    EXPECT_EQ(f.manager.mPaintContext, nullptr);
}

TEST(WidgetPaint, DisplayScreenIsLockedOnceForTheWholePaint)
{
    class CountingSurface : public DDImage {
    public:
        CountingSurface() : DDImage(nullptr) {}
        int locks = 0;
        int unlocks = 0;
        bool lockWorks = true;
        bool LockSurface() override
        {
            ++locks;
            return lockWorks;
        }
        bool UnlockSurface() override
        {
            ++unlocks;
            return true;
        }
    };
    PaintFixture f;
    CountingSurface surface;
    surface.CreateBlank(20, 20);
    f.manager.mScreenImage = &surface;
    WidgetManager* manager = &f.manager;
    auto w = f.Make("W", Rect(0, 0, 10, 10));
    w->hook = [&](RecordingWidget&, const std::string& e) {
        if (e == "Draw") {
            EXPECT_EQ(surface.locks, 1);
            EXPECT_EQ(surface.unlocks, 0);
            EXPECT_NE(manager->mPaintContext, nullptr);
        }
    };
    f.manager.AddChild(w.get());
    f.manager.DrawScreen();
    EXPECT_EQ(surface.locks, 1);
    EXPECT_EQ(surface.unlocks, 1);
    EXPECT_EQ(f.manager.mPaintContext, nullptr);

    surface.lockWorks = false;
    f.manager.DrawScreen();
    EXPECT_EQ(surface.locks, 2);
    EXPECT_EQ(surface.unlocks, 1);
    f.manager.mScreenImage = nullptr;
}

// ---- drawing helpers of Widget ------------------------------------------------

TEST(WidgetPaint, CenteredLinesAreMeasuredWithTheCurrentFont)
{
    EventLog log;
    RecordingWidget w("W", &log, Rect(0, 0, 100, 40));
    FakeFont font;
    Graphics g;
    EXPECT_EQ(w.DrawCenteredLine(g, 20, "abcd"), Rect());  // no font: nothing
    g.SetFont(&font);

    EXPECT_EQ(w.DrawCenteredLine(g, 20, "abcd"), Rect(38, 12, 24, 10));
    ASSERT_EQ(font.calls.size(), 1u);
    EXPECT_EQ(font.calls[0].x, 38);
    EXPECT_EQ(font.calls[0].y, 20);

    font.calls.clear();
    const Color text(255, 255, 0), shadow(0, 0, 0, 128);
    EXPECT_EQ(w.DrawCenteredLineShadowed(g, 20, "abcd", text, shadow, Point{2, -3}), Rect(38, 9, 26, 13));
    ASSERT_EQ(font.calls.size(), 2u);
    EXPECT_EQ(font.calls[0].x, 40);
    EXPECT_EQ(font.calls[0].y, 17);
    EXPECT_EQ(font.calls[0].color, shadow);
    EXPECT_EQ(font.calls[1].x, 38);
    EXPECT_EQ(font.calls[1].color, text);
}

TEST(WidgetPaint, ColourCodesAreOnForTheCallOnly)
{
    EventLog log;
    RecordingWidget w("W", &log, Rect(0, 0, 100, 40));
    FakeFont font;
    Graphics g;
    g.SetFont(&font);
    g.writeColoredString = false;
    EXPECT_EQ(w.DrawColoredString(g, "^FF0000^ab", 0, 10, 0, -1, false), 12);
    EXPECT_FALSE(g.writeColoredString);
    w.DrawColoredString(g, "^00FF00^xy", 3, 10, 0, -1);
    EXPECT_FALSE(g.writeColoredString);
    ASSERT_FALSE(font.calls.empty());
    EXPECT_EQ(font.calls.back().text, "xy");
    EXPECT_EQ(font.calls.back().color, Color(0, 255, 0));

    font.calls.clear();
    EXPECT_GT(w.DrawWrappedText(g, Rect(0, 0, 100, 40), "^0000FF^hello"), 0);
    EXPECT_FALSE(g.writeColoredString);
    ASSERT_FALSE(font.calls.empty());
    EXPECT_EQ(font.calls.back().color, Color(0, 0, 255));
    EXPECT_EQ(w.MeasureWrappedText(g, 100, "hello"), w.DrawWrappedText(g, Rect(0, 0, 100, 40), "hello"));
}

TEST(WidgetPaint, NumberStripDrawsOneCellPerDigit)
{
    // Ten 3-pixel cells; the red channel tells the digit, blue the column in the cell.
    MemoryImage strip(nullptr);
    strip.CreateBlank(30, 2);
    std::uint32_t* bits = strip.GetBits();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 30; ++x)
            bits[y * 30 + x] = 0xFF000000u | static_cast<std::uint32_t>(20 + x / 3 * 20) << 16 |
                               static_cast<std::uint32_t>(x % 3);
    strip.RecordBitsChange();
    auto cellAt = [](int digit, int column) {
        return 0xFF000000u | static_cast<std::uint32_t>(20 + digit * 20) << 16 | static_cast<std::uint32_t>(column);
    };

    EventLog log;
    RecordingWidget w("W", &log);
    auto dest = BlackImage(20, 2);
    Graphics g(dest.get());
    w.DrawNumberStrip(g, 105, 1, 0, &strip, 2);
    const int digits[] = {1, 0, 5};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(Pixel(*dest, 1 + i * 5 + c, 0), cellAt(digits[i], c)) << i << "," << c;
            EXPECT_EQ(Pixel(*dest, 1 + i * 5 + c, 1), cellAt(digits[i], c)) << i << "," << c;
        }
    for (int x : {0, 4, 5, 9, 10, 14, 15, 19})
        EXPECT_EQ(Pixel(*dest, x, 0), Black) << x;

    auto single = BlackImage(20, 2);
    Graphics g2(single.get());
    w.DrawNumberStrip(g2, 0, 0, 0, &strip, 2);
    EXPECT_EQ(Pixel(*single, 0, 0), cellAt(0, 0));
    EXPECT_EQ(Pixel(*single, 2, 0), cellAt(0, 2));
    EXPECT_EQ(Pixel(*single, 3, 0), Black);
}

} // namespace
