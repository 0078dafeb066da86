// Floating texts: ids, life and blinking, keyframed motion and spinning,
// following an object, the drawing of lines, shadows, boxes, fades and colour
// codes, and the saved form across its versions.

#include "game/presentation/FloatingTextMgr.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"
#include "tests/framework/graphics/TestFont.h"
#include "tests/game/presentation/PresentationTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Kova::Test::LinkedObject;
using Kova::Test::TestLinks;

// The test font stands in for FONT_PLAIN, a white image for the text box.
class FloatingTextTest : public ::testing::Test {
protected:
    FloatingTextTest()
    {
        Res::FONT_PLAIN = &font;
        box.CreateBlank(30, 30);
        std::fill(box.GetBits(), box.GetBits() + 900, 0xFFFFFFFFu);
        box.RecordBitsChange();
        Res::IMAGE_DLG_TEXTRECT = &box;
    }
    ~FloatingTextTest() override
    {
        Res::FONT_PLAIN = nullptr;
        Res::IMAGE_DLG_TEXTRECT = nullptr;
    }

    FloatingText* AddText(const std::string& text)
    {
        FloatingText* t = texts.AddText();
        t->fontId = FONT_PLAIN;
        t->color = 0xFF0000;
        t->SetText(text);
        return t;
    }

    // A white 120 x 80 picture with the text drawn on it.
    std::unique_ptr<MemoryImage> Render(FloatingText& text)
    {
        auto image = std::make_unique<MemoryImage>();
        image->CreateBlank(120, 80);
        std::fill(image->GetBits(), image->GetBits() + 120 * 80, 0xFFFFFFFFu);
        image->RecordBitsChange();
        Graphics g(image.get());
        text.Draw(g);
        return image;
    }

    static std::uint32_t Pixel(MemoryImage& image, int x, int y) { return image.GetBits()[y * image.width + x]; }

    Kova::Test::TestFont font; // ascent 8, height 10, 6 pixels a character
    MemoryImage box;
    FloatingTextMgr texts;
};

TEST_F(FloatingTextTest, IdsCountFromOneAndSkipZero)
{
    EXPECT_EQ(texts.AddText()->id, 1);
    EXPECT_EQ(texts.AddText()->id, 2);
    EXPECT_EQ(texts.AddText()->id, 3);
    texts.RemoveText(2);
    EXPECT_EQ(texts.FindText(2), nullptr);
    texts.RemoveText(42);
    EXPECT_EQ(texts.GetTexts().size(), 2u);

    // A stream can leave the counter at -1: the next id is 1, not 0.
    const auto bytes = Kova::Test::WriteStream(53, [](DataSync& s) {
        int nextId = -1, count = 0;
        s.SyncInt32(nextId);
        s.SyncInt32(count);
    });
    EXPECT_TRUE(Kova::Test::ReadStream(53, bytes, [&](DataSync& s) { texts.Sync(s); }));
    EXPECT_EQ(texts.AddText()->id, 1);
}

TEST_F(FloatingTextTest, SetTextSplitsAndMeasuresTheLines)
{
    FloatingText* text = AddText("ab\n^00FF00^cde\n");
    EXPECT_EQ(text->lines, (std::vector<std::string>{"ab", "^00FF00^cde", ""}));
    EXPECT_TRUE(text->colorCodes);
    EXPECT_EQ(text->lineWidths, (std::vector<int>{12, 18, 0})) << "codes take no width";
    EXPECT_EQ(text->width, 18);
    EXPECT_EQ(text->height, 30);
    text->SetText("");
    EXPECT_EQ(text->lines, std::vector<std::string>{""});
    EXPECT_TRUE(text->colorCodes) << "SetText never clears the flag";
}

TEST_F(FloatingTextTest, ATextLivesThroughItsLastTickAndBlinksInThirtyTickSteps)
{
    FloatingText* text = AddText("ab");
    text->life = 100;
    for (int tick = 1; tick <= 100; ++tick)
        texts.Update();
    ASSERT_EQ(texts.GetTexts().size(), 1u);
    texts.Update();
    EXPECT_TRUE(texts.GetTexts().empty()) << "deleted when its age becomes 101";

    FloatingText* blinking = AddText("ab");
    blinking->x = 50;
    blinking->y = 40;
    const auto shown = [&](int blink) {
        blinking->blink = blink;
        auto image = Render(*blinking);
        return Pixel(*image, 50, 40) != 0xFFFFFFFFu;
    };
    for (const int blink : {90, 59, 30, 0})
        EXPECT_TRUE(shown(blink)) << blink;
    for (const int blink : {89, 60, 29, 1})
        EXPECT_FALSE(shown(blink)) << blink;
}

TEST_F(FloatingTextTest, MoveKeysDriveThePositionAndOneKeyLeavesTheDrift)
{
    FloatingText* drifting = AddText("a");
    drifting->x = 10;
    drifting->vx = 1;
    drifting->moveKeys.push_back({100, 100, 5});
    texts.Update();
    EXPECT_EQ(drifting->x, 11);

    FloatingText* keyed = AddText("a");
    keyed->x = 10;
    keyed->y = 20;
    keyed->vx = 1;
    keyed->AddMoveKey(100, 20, 10);
    ASSERT_EQ(keyed->moveKeys.size(), 2u) << "the first key is where the text stands";
    keyed->AddHoldKey(5);
    EXPECT_EQ(keyed->moveKeys.back().tick, 15);
    for (int tick = 1; tick <= 5; ++tick)
        texts.Update();
    EXPECT_FLOAT_EQ(keyed->x, 55);
    for (int tick = 6; tick <= 15; ++tick)
        texts.Update();
    EXPECT_FLOAT_EQ(keyed->x, 100);
    texts.Update();
    EXPECT_FLOAT_EQ(keyed->x, 101) << "past the last key it drifts again";

    FloatingText* scaled = AddText("a");
    scaled->AddScaleKey(0, 2);
    EXPECT_EQ(scaled->scale, 2) << "a key at tick 0 applies at once";
    scaled->AddScaleKey(10, 4);
    for (int tick = 1; tick <= 5; ++tick)
        texts.Update();
    EXPECT_FLOAT_EQ(scaled->scale, 3);
    for (int tick = 6; tick <= 12; ++tick)
        texts.Update();
    EXPECT_FLOAT_EQ(scaled->scale, 4);
}

TEST_F(FloatingTextTest, SpinningFinishesItsTurnAndFollowingTracksTheObject)
{
    FloatingText* text = AddText("a");
    text->spinSpeed = 0.2f;
    text->spinUntil = 50;
    int stoppedAt = 0;
    for (int tick = 1; tick <= 200 && stoppedAt == 0; ++tick) {
        texts.Update();
        if (tick > 50 && text->rotation == 0) {
            stoppedAt = tick;
        } else if (tick <= 50) {
            ASSERT_NE(text->rotation, 0.0f) << tick;
        }
    }
    EXPECT_GT(stoppedAt, 50);
    EXPECT_LE(stoppedAt, 50 + 32) << "the turn under way ends upright";
    texts.Update();
    EXPECT_EQ(text->rotation, 0.0f);

    TestLinks links;
    RefPtr<LinkedObject> object(new LinkedObject);
    object->value = 5;
    FloatingText* label = AddText("a");
    label->x = 100;
    label->y = 100;
    label->AttachTo(object.Get());
    object->value = 8;
    texts.Update();
    EXPECT_EQ(label->x, 103);
    EXPECT_EQ(label->y, 106);
}

TEST_F(FloatingTextTest, TextShadowAndBoxLandWhereTheMetricsSay)
{
    FloatingText* text = AddText("ab");
    text->x = 50;
    text->y = 40;
    text->alignX = -1; // left edge at x
    text->alignY = 1;  // first line's top at y
    text->shadowColor = 0x0000FF;
    text->boxed = true;
    auto image = Render(*text);
    // Glyphs: 5-pixel bars 6 apart from the top at y 40, baseline 48.
    EXPECT_EQ(Pixel(*image, 50, 40), 0xFFFF0000u);
    EXPECT_EQ(Pixel(*image, 60, 49), 0xFFFF0000u);
    // The shadow 2 pixels right and down, under the text.
    EXPECT_EQ(Pixel(*image, 55, 45), 0xFF0000FFu);
    EXPECT_EQ(Pixel(*image, 62, 51), 0xFF0000FFu);
    // The box: (left - 7, top - 7), width + 14 by height + 9, black at alpha 100.
    const std::uint32_t grey = Pixel(*image, 43, 33);
    EXPECT_NEAR(static_cast<int>(grey & 0xFF), 155, 2);
    EXPECT_EQ(Pixel(*image, 68, 51), grey);
    EXPECT_EQ(Pixel(*image, 42, 40), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(*image, 69, 40), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(*image, 50, 52), 0xFFFFFFFFu);

    // Centred on (60, 60): lines centred on x, the block centred on y.
    FloatingText* centred = AddText("abcd\nab");
    centred->x = 60;
    centred->y = 60;
    auto middle = Render(*centred);
    EXPECT_EQ(Pixel(*middle, 48, 50), 0xFFFF0000u) << "first line from x - 12, top at y - 10";
    EXPECT_EQ(Pixel(*middle, 47, 50), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(*middle, 54, 60), 0xFFFF0000u) << "second line from x - 6";
    EXPECT_EQ(Pixel(*middle, 53, 60), 0xFFFFFFFFu);
}

// A picture of one colour, split into `cels` cels side by side.
std::unique_ptr<MemoryImage> Solid(int w, int h, std::uint32_t argb, int cels = 1)
{
    auto image = std::make_unique<MemoryImage>();
    image->CreateBlank(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    image->celColumns = cels;
    image->RecordBitsChange();
    return image;
}

// Each channel within 2 of the other's (blending may round a channel down).
bool Close(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 2)
            return false;
    return true;
}

TEST_F(FloatingTextTest, MarkersPointFromTheTextBox)
{
    // The arrow: cel 0 green, cel 1 blue, 8 x 6 each.
    auto arrow = Solid(16, 6, 0xFF00FF00u, 2);
    for (int y = 0; y < 6; ++y)
        std::fill(arrow->GetBits() + y * 16 + 8, arrow->GetBits() + y * 16 + 16, 0xFF0000FFu);
    arrow->RecordBitsChange();
    auto pointer = Solid(4, 4, 0xFFFF00FFu);
    Res::IMAGE_TIPARROW = arrow.get();
    Res::IMAGE_CURSOR_POINTER = pointer.get();

    FloatingText* text = AddText("ab"); // 12 x 10
    text->x = 60;
    text->y = 40;
    text->alignX = -1; // box from x 60
    text->alignY = 1;  // top at 40

    text->marker = FloatingText::ArrowAbove; // cel 0 at (left - 30, top - 15)
    auto above = Render(*text);
    EXPECT_TRUE(Close(Pixel(*above, 30, 25), 0xFF00FF00u));
    EXPECT_TRUE(Close(Pixel(*above, 37, 30), 0xFF00FF00u));
    EXPECT_TRUE(Close(Pixel(*above, 38, 25), 0xFFFFFFFFu)) << "one cel only";
    EXPECT_TRUE(Close(Pixel(*above, 29, 25), 0xFFFFFFFFu));

    text->marker = FloatingText::ArrowBelow; // cel 1 at (left - 30, top + height - 15)
    auto below = Render(*text);
    EXPECT_TRUE(Close(Pixel(*below, 30, 35), 0xFF0000FFu));
    EXPECT_TRUE(Close(Pixel(*below, 30, 34), 0xFFFFFFFFu));

    // The pointer swings between left + from and left + to, starting at from.
    text->marker = FloatingText::SwingingPointer;
    text->markerFromX = 0;
    text->markerToX = 20;
    text->markerY = 12;
    auto start = Render(*text);
    EXPECT_TRUE(Close(Pixel(*start, 60, 52), 0xFFFF00FFu));
    EXPECT_TRUE(Close(Pixel(*start, 59, 52), 0xFFFFFFFFu));
    text->age = 105; // sin(105 x 0.015 - pi/2) is about 0: the middle
    auto middle = Render(*text);
    EXPECT_TRUE(Close(Pixel(*middle, 70, 52), 0xFFFF00FFu));
    EXPECT_TRUE(Close(Pixel(*middle, 69, 52), 0xFFFFFFFFu));

    Res::IMAGE_TIPARROW = nullptr;
    Res::IMAGE_CURSOR_POINTER = nullptr;
}

TEST_F(FloatingTextTest, FadesScaleTheAlpha)
{
    FloatingText* text = AddText("a");
    text->x = 20;
    text->y = 20;
    text->alignX = -1;
    text->alignY = 1;
    text->fadeIn = 10;
    text->age = 5;
    const std::uint32_t halfIn = Pixel(*Render(*text), 20, 20);
    EXPECT_EQ(halfIn >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(static_cast<int>(halfIn >> 8 & 0xFF), 128, 3) << "alpha 127 over white";

    text->fadeIn = 0;
    text->life = 100;
    text->fadeOut = 20;
    text->age = 95; // 255 + (100 - 20 - 95) x 255 / 20 = 64
    const std::uint32_t late = Pixel(*Render(*text), 20, 20);
    EXPECT_NEAR(static_cast<int>(late >> 8 & 0xFF), 255 - 64, 3);
    text->age = 100; // nothing left
    EXPECT_EQ(Pixel(*Render(*text), 20, 20), 0xFFFFFFFFu);
}

TEST_F(FloatingTextTest, AColourCodeCarriesIntoTheNextLine)
{
    FloatingText* text = AddText("one\n^FF0000^two\nthree");
    text->color = 0x00FF00;
    Render(*text);
    std::map<std::string, Color> colours;
    for (const Kova::Test::TestFont::DrawCall& call : font.draws)
        colours[call.text] = call.color;
    EXPECT_EQ(colours["one"].ToInt(), 0xFF00FF00u);
    EXPECT_EQ(colours["two"].ToInt(), 0xFFFF0000u);
    EXPECT_EQ(colours["three"].ToInt(), 0xFFFF0000u) << "the third line starts in red";
}

TEST_F(FloatingTextTest, ScaledTextsDrawFromTheirCache)
{
    FloatingText* text = AddText("ab");
    text->x = 60;
    text->y = 40;
    text->scale = 2;
    auto image = Render(*text);
    ASSERT_NE(text->cache, nullptr);
    EXPECT_EQ(text->cache->width, 17);
    EXPECT_EQ(text->cache->height, 15) << "height + 5, odd";
    // Twice as large about the centre: the bars reach 12 pixels left of x.
    const std::uint32_t inside = Pixel(*image, 49, 40);
    EXPECT_GT(inside >> 16 & 0xFF, 200u);
    EXPECT_LT(inside >> 8 & 0xFF, 60u);
    EXPECT_EQ(Pixel(*image, 30, 40), 0xFFFFFFFFu);
    text->SetText("abc");
    EXPECT_EQ(text->cache, nullptr) << "a new text drops the cache";
}

TEST_F(FloatingTextTest, TheSavedFormKeepsWhatEachVersionStores)
{
    TestLinks links;
    RefPtr<LinkedObject> object(new LinkedObject);
    object->value = 3;
    FloatingText* text = AddText("two\nlines");
    text->alignX = 1;
    text->alignY = -1;
    text->life = 300;
    text->age = -2;
    text->blink = 60;
    text->x = 1.5f;
    text->vy = -0.25f;
    text->layer = 2;
    text->fadeIn = 4;
    text->fadeOut = 9;
    text->boxed = true;
    text->marker = FloatingText::SwingingPointer;
    text->markerFromX = -5;
    text->markerToX = 15;
    text->markerY = 7;
    text->spinSpeed = 0.5f;
    text->rotation = 1;
    text->spinUntil = 33;
    text->AttachTo(object.Get());
    text->AddScaleKey(10, 2);
    text->AddMoveKey(4, 5, 6);

    for (const int version : {15, 19, 20, 26, 30, 32, 35, 53}) {
        const auto bytes = Kova::Test::WriteStream(version, [&](DataSync& s) { texts.Sync(s); });
        FloatingTextMgr loaded;
        ASSERT_TRUE(Kova::Test::ReadStream(version, bytes, [&](DataSync& s) { loaded.Sync(s); })) << version;
        ASSERT_EQ(loaded.GetTexts().size(), 1u);
        const FloatingText& t = loaded.GetTexts().front();
        EXPECT_EQ(t.lines, text->lines);
        EXPECT_EQ(t.lineWidths, text->lineWidths);
        EXPECT_EQ(t.alignX, 1);
        EXPECT_EQ(t.alignY, -1);
        EXPECT_EQ(t.id, text->id);
        EXPECT_EQ(t.fontId, FONT_PLAIN);
        EXPECT_EQ(t.blink, 60);
        EXPECT_EQ(t.vy, -0.25f);
        EXPECT_EQ(t.moveKeys.size(), version >= 20 ? 2u : 0u) << version;
        EXPECT_EQ(t.scaleKeys.size(), version >= 20 ? 1u : 0u) << version;
        const bool since26 = version >= 26;
        EXPECT_EQ(t.fadeOut, since26 ? 9 : 0) << version;
        EXPECT_EQ(t.boxed, since26) << version;
        EXPECT_EQ(t.marker, since26 ? 3 : 0) << version;
        EXPECT_EQ(t.markerToX, since26 ? 15 : 0) << version;
        EXPECT_EQ(static_cast<bool>(t.anchor), since26) << version;
        EXPECT_EQ(t.layer, version >= 32 ? 2 : 0) << version;
        EXPECT_EQ(t.rotation, version >= 35 ? 1.0f : 0.0f) << version;
        EXPECT_EQ(t.spinSpeed, version >= 35 ? 0.5f : 0.0f) << version;
        EXPECT_EQ(t.spinUntil, version >= 35 ? 33 : 0) << version;
    }
}

TEST_F(FloatingTextTest, UnknownFontsReadAsThePlainFont)
{
    for (const auto& [stored, read] : std::vector<std::pair<int, int>>{
             {13, 13}, {15, 15}, {39, 39}, {66, 66}, {12, 39}, {16, 39}, {38, 39}, {67, 39}, {71, 39}, {-1, 39}, {900, 39}}) {
        FloatingText text;
        text.fontId = stored;
        const auto bytes = Kova::Test::WriteStream(53, [&](DataSync& s) { text.Sync(s); });
        FloatingText loaded;
        Kova::Test::ReadStream(53, bytes, [&](DataSync& s) { loaded.Sync(s); });
        EXPECT_EQ(loaded.fontId, read) << stored;
    }
}

TEST_F(FloatingTextTest, CountsOutsideTheLimitAreRefused)
{
    // The lines, the widths and each kind of key.
    for (int field = 0; field < 4; ++field) {
        for (const int bad : {-1, DataSyncCountLimit + 1}) {
            const auto bytes = Kova::Test::WriteStream(53, [&](DataSync& s) {
                int nextId = 0, texts = 1, zero = 0;
                s.SyncInt32(nextId);
                s.SyncInt32(texts);
                int count = field == 0 ? bad : 0;
                s.SyncInt32(count);
                count = field == 1 ? bad : 0;
                s.SyncInt32(count);
                s.SyncInt32(zero); // height
                s.SyncInt32(zero); // width
                s.SyncIntAsInt8(zero);
                s.SyncIntAsInt8(zero);
                for (int i = 0; i < 7; ++i)
                    s.SyncInt32(zero); // id, font, colours, life, age, blink
                float position = 0;
                for (int i = 0; i < 4; ++i)
                    s.SyncFloat(position);
                count = field == 2 ? bad : 0;
                s.SyncInt32(count);
                count = field == 3 ? bad : 0;
                s.SyncInt32(count);
            });
            FloatingTextMgr loaded;
            EXPECT_THROW(Kova::Test::ReadStream(53, bytes, [&](DataSync& s) { loaded.Sync(s); }), DataReaderException)
                << field << " " << bad;
        }
    }
}

} // namespace
} // namespace Kova
