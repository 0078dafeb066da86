#include "framework/graphics/Image.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace Kova;

namespace {

// Records the rectangles that the base drawing bodies turn into FillRect calls.
class RecordingImage : public Image {
public:
    std::vector<Rect> fills;
    void FillRect(const Rect& rect, const Color&, DrawMode) override { fills.push_back(rect); }
};

} // namespace

TEST(Image, NewImageHasOneEmptyCell)
{
    Image image;
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.celRows, 1);
    EXPECT_EQ(image.celColumns, 1);
    EXPECT_EQ(image.GetCelRect(0), Rect(0, 0, 0, 0));
    EXPECT_EQ(image.GetAnimCel(0), 0);
    EXPECT_EQ(image.GetAnimCel(123456), 0);
    EXPECT_FALSE(image.drawn);
}

TEST(Image, CellGrid)
{
    Image image;
    image.width = 100;
    image.height = 60;
    image.celRows = 2;
    image.celColumns = 4;
    EXPECT_EQ(image.GetCelWidth(), 25);
    EXPECT_EQ(image.GetCelHeight(), 30);
    EXPECT_EQ(image.GetCelRect(5), Rect(25, 30, 25, 30));
    EXPECT_EQ(image.GetCelRect(3), Rect(75, 0, 25, 30));
    EXPECT_EQ(image.GetCelRectColRow(3, 1), Rect(75, 30, 25, 30));

    // Truncating division: 7 columns of a 100-pixel image are 14 wide.
    image.celColumns = 7;
    EXPECT_EQ(image.GetCelWidth(), 14);
}

TEST(Image, EmptyCellGridDoesNotDivideByZero)
{
    Image image;
    image.width = 100;
    image.height = 60;
    image.celRows = 0;
    image.celColumns = 0;
    EXPECT_EQ(image.GetCelWidth(), 100);
    EXPECT_EQ(image.GetCelHeight(), 60);
    EXPECT_EQ(image.GetCelRect(2), Rect(0, 120, 100, 60));
    EXPECT_EQ(image.GetCelRectColRow(1, 1), Rect(100, 60, 100, 60));
}

TEST(Image, DrawRectOutlinesWithoutOverlap)
{
    RecordingImage image;
    image.DrawRect(Rect(10, 10, 5, 3), Color::White, DrawMode::Normal);
    const std::vector<Rect> expected = {{10, 10, 6, 1}, {10, 13, 6, 1}, {10, 11, 1, 2}, {15, 11, 1, 2}};
    EXPECT_EQ(image.fills, expected);

    std::map<std::pair<int, int>, int> covered;
    for (const Rect& r : image.fills)
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                ++covered[{x, y}];
    for (const auto& [pixel, count] : covered) {
        EXPECT_EQ(count, 1) << pixel.first << "," << pixel.second;
        EXPECT_TRUE(pixel.first == 10 || pixel.first == 15 || pixel.second == 10 || pixel.second == 13);
    }
    EXPECT_EQ(covered.begin()->first, std::make_pair(10, 10));
    EXPECT_EQ(covered.rbegin()->first, std::make_pair(15, 13));
    EXPECT_EQ(covered.size(), 2u * 6u + 2u * 2u);
}

TEST(Image, FillSpansBecomeRows)
{
    RecordingImage image;
    const Span spans[] = {{4, 2, 7}, {5, -1, 3}};
    image.FillSpans(spans, 2, Color::White, DrawMode::Normal);
    const std::vector<Rect> expected = {{2, 4, 7, 1}, {-1, 5, 3, 1}};
    EXPECT_EQ(image.fills, expected);
}

TEST(Image, BaseOperationsDrawNothing)
{
    Image image;
    Image source;
    EXPECT_FALSE(image.FillPolygon3D(nullptr, 0, Rect(), Color::White, DrawMode::Normal, 0, 0, true));
    image.BlitAt(&source, 0, 0, Rect(0, 0, 1, 1), Color::White, DrawMode::Normal);
    EXPECT_FALSE(source.drawn);
}

TEST(Image, CopyTakesGridAndAnimationButNotFileOrDrawn)
{
    Image image;
    image.width = 8;
    image.height = 4;
    image.celRows = 2;
    image.celColumns = 2;
    image.filePath = "images/x.png";
    image.drawn = true;
    image.animInfo = std::make_unique<AnimInfo>();
    image.animInfo->frameMap = {1, 0};

    Image copy(image);
    EXPECT_EQ(copy.width, 8);
    EXPECT_EQ(copy.height, 4);
    EXPECT_EQ(copy.celRows, 2);
    EXPECT_EQ(copy.celColumns, 2);
    EXPECT_TRUE(copy.filePath.empty());
    EXPECT_FALSE(copy.drawn);
    ASSERT_TRUE(copy.animInfo);
    EXPECT_NE(copy.animInfo.get(), image.animInfo.get());
    EXPECT_EQ(copy.animInfo->frameMap, image.animInfo->frameMap);

    Image other;
    other.animInfo = std::make_unique<AnimInfo>();
    other.CopyAttributes(Image());
    EXPECT_FALSE(other.animInfo);
    other.CopyAttributes(image);
    EXPECT_EQ(other.celRows, 2);
    EXPECT_EQ(other.celColumns, 2);
    ASSERT_TRUE(other.animInfo);
    EXPECT_EQ(other.animInfo->frameMap, image.animInfo->frameMap);
    EXPECT_EQ(other.width, 0);
}

TEST(AnimInfo, Defaults)
{
    const AnimInfo info;
    EXPECT_EQ(info.type, AnimInfo::AnimNone);
    EXPECT_EQ(info.frameDelay, 1);
    EXPECT_EQ(info.celCount, 1);
    EXPECT_TRUE(info.frameDelays.empty());
    EXPECT_TRUE(info.frameMap.empty());
    EXPECT_EQ(info.totalTime, 0);
    // An uncomputed record answers without dividing by zero.
    EXPECT_EQ(info.GetCel(500), 0);
}

TEST(AnimInfo, SetPerFrameDelayGrows)
{
    AnimInfo info;
    info.SetPerFrameDelay(2, 50);
    EXPECT_EQ(info.frameDelays, (std::vector<int>{0, 0, 50}));
    info.SetPerFrameDelay(0, 7);
    EXPECT_EQ(info.frameDelays, (std::vector<int>{7, 0, 50}));
}

TEST(AnimInfo, Compute)
{
    struct Case {
        const char* name;
        AnimType type;
        int frameDelay, celCount, beginDelay, endDelay;
        std::vector<int> frameMapIn;
        int expectCelCount, expectTotal;
        std::vector<int> expectDelays, expectMap;
    } cases[] = {
        {"ping-pong", AnimInfo::AnimPingPong, 100, 4, 0, 0, {}, 6, 600, {}, {0, 1, 2, 3, 2, 1}},
        {"ping-pong of one", AnimInfo::AnimPingPong, 100, 1, 0, 0, {}, 1, 100, {}, {}},
        {"begin delay", AnimInfo::AnimLoop, 100, 3, 500, 0, {}, 3, 700, {500, 100, 100}, {}},
        {"end delay", AnimInfo::AnimLoop, 100, 3, 0, 400, {}, 3, 600, {100, 100, 400}, {}},
        {"loader's map sets the frames", AnimInfo::AnimLoop, 50, 10, 0, 0, {5, 7}, 2, 100, {}, {5, 7}},
        {"non-positive count and delay", AnimInfo::AnimLoop, 0, 0, 0, 0, {}, 1, 1, {}, {}},
        {"negative delay", AnimInfo::AnimLoop, -5, -3, 0, 0, {}, 1, 1, {}, {}},
        {"huge delays saturate", AnimInfo::AnimLoop, 2000000000, 2, 2000000000, 0, {}, 2, 2147483647,
         {2000000000, 2000000000}, {}},
        {"huge count saturates", AnimInfo::AnimLoop, 2000000000, 3, 0, 0, {}, 3, 2147483647, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimInfo info;
        info.type = c.type;
        info.frameDelay = c.frameDelay;
        info.frameMap = c.frameMapIn;
        info.Compute(c.celCount, c.beginDelay, c.endDelay);
        EXPECT_EQ(info.celCount, c.expectCelCount);
        EXPECT_EQ(info.totalTime, c.expectTotal);
        EXPECT_EQ(info.frameDelays, c.expectDelays);
        EXPECT_EQ(info.frameMap, c.expectMap);
        EXPECT_GE(info.frameDelay, 1);
    }
}

TEST(AnimInfo, GetCel)
{
    struct Case {
        const char* name;
        AnimType type;
        int frameDelay, celCount, beginDelay;
        std::vector<std::pair<int, int>> timeToCel;
    } cases[] = {
        {"ping-pong", AnimInfo::AnimPingPong, 100, 4, 0, {{0, 0}, {350, 3}, {450, 2}, {599, 1}, {650, 0}}},
        {"per-frame delays", AnimInfo::AnimLoop, 100, 3, 500, {{499, 0}, {550, 1}, {650, 2}, {699, 2}, {700, 0}}},
        {"once rests on the last frame", AnimInfo::AnimOnce, 100, 3, 0,
         {{0, 0}, {150, 1}, {299, 2}, {300, 2}, {100000, 2}}},
        {"loop wraps", AnimInfo::AnimLoop, 100, 3, 0, {{350, 0}, {299, 2}, {1250, 0}}},
        {"negative time counts as 0", AnimInfo::AnimLoop, 100, 3, 0, {{-50, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimInfo info;
        info.type = c.type;
        info.frameDelay = c.frameDelay;
        info.Compute(c.celCount, c.beginDelay, 0);
        for (const auto& [time, cel] : c.timeToCel)
            EXPECT_EQ(info.GetCel(time), cel) << "time " << time;
    }

    AnimInfo once;
    once.type = AnimInfo::AnimOnce;
    once.frameDelay = 100;
    once.frameMap = {4, 9, 6};
    once.Compute(3, 0, 0);
    EXPECT_EQ(once.GetCel(120), 9);
    EXPECT_EQ(once.GetCel(5000), 6);

    Image image;
    image.animInfo = std::make_unique<AnimInfo>(once);
    EXPECT_EQ(image.GetAnimCel(120), 9);
}
