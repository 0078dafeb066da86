// The segment's drawing: the line in its outline colour, the editor's band
// around it and the squares on its end points.

#include "game/physics/Line.h"

#include "framework/graphics/Graphics.h"
#include "game/looks/ObjLooks.h"
#include "tests/game/looks/ShapeDrawTestSupport.h"

#include <gtest/gtest.h>

namespace Kova {
namespace {

using Kova::Test::DrawCall;
using Kova::Test::RecordingImage;

TEST(LineDrawTest, TheSegmentInItsOutlineColourAtTruncatedEnds)
{
    RefPtr<Line> line(new Line(10.7f, 20.2f, 300.9f, 40.99f));
    line->mOutlineColor = 0x102030;
    RecordingImage screen;
    Graphics g(&screen);
    DrawObject(g, *line);
    ASSERT_EQ(screen.calls.size(), 1u);
    const DrawCall& call = screen.calls[0];
    EXPECT_EQ(call.kind, DrawCall::Kind::DrawLine);
    EXPECT_EQ(call.x, 10);
    EXPECT_EQ(call.y, 20);
    EXPECT_EQ(call.endX, 300);
    EXPECT_EQ(call.endY, 40);
    EXPECT_EQ(call.color, Color(0x10, 0x20, 0x30, 255)) << "a packed colour without alpha is opaque";
}

TEST(LineDrawTest, TheEditorBandRunsThreeOutOnBothSidesUnlessAnEndIsDragged)
{
    RefPtr<Line> line(new Line(100, 50, 200, 50));
    RecordingImage screen;
    Graphics g(&screen);
    g.SetColor(Color(1, 2, 3));
    DrawObjectOutline(g, *line);
    const auto lines = Kova::Test::CallsOf(screen, DrawCall::Kind::DrawLine);
    ASSERT_EQ(lines.size(), 4u);
    // start+o -> end+o -> end-o -> start-o -> start+o, o a quarter turn of the direction.
    using Kova::Test::MakeSegment;
    const Kova::Test::Segment expected[] = {MakeSegment(100, 53, 200, 53), MakeSegment(200, 53, 200, 47),
                                            MakeSegment(200, 47, 100, 47), MakeSegment(100, 47, 100, 53)};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(Kova::Test::SegmentOf(lines[i]), expected[i]) << i;
        EXPECT_EQ(lines[i].color, Color(1, 2, 3)) << "the current colour";
    }

    screen.calls.clear();
    line->BeginHandleDrag(101, 50, VertexModeNone);
    ASSERT_NE(line->mDragHandle, 0);
    DrawObjectOutline(g, *line);
    EXPECT_TRUE(screen.calls.empty()) << "no band while an end point is dragged";
}

TEST(LineDrawTest, HandlesAreThreeByThreeSquaresCentredOnBothEnds)
{
    RefPtr<Line> line(new Line(10.5f, 20.5f, 40, 60));
    RecordingImage screen;
    Graphics g(&screen);
    DrawObjectHandles(g, *line);
    const auto squares = Kova::Test::CallsOf(screen, DrawCall::Kind::FillRect);
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_EQ(squares[0].destRect, Rect(9, 19, 3, 3));
    EXPECT_EQ(squares[1].destRect, Rect(39, 59, 3, 3));
}

} // namespace
} // namespace Kova
