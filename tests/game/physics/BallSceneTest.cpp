// Single-ball scenes without a broad phase: one moving ball swept through one
// step against a hand-made candidate list of pegs, lines and polygons, and
// balls against holes. Each scene checks where the ball first touched, how it
// left, and what the contact callback heard.

#include "game/physics/Ball.h"

#include "game/physics/Hole.h"
#include "game/physics/Line.h"
#include "game/physics/Poly.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kova {
namespace {

struct Report {
    PhysObj* a = nullptr;
    PhysObj* b = nullptr;
    Vector2 velocity; // of the ball, when it was reported
    float impactSpeed = 0;
};

std::vector<Report> gReports;

struct RecordContacts final : ContactListener {
    void OnContact(PhysObj& a, PhysObj& b) override
    {
        Report report{&a, &b, {}, 0};
        if (a.mShapeKind == ShapeKindMovingBall) {
            const Ball& ball = static_cast<const Ball&>(a);
            report.velocity = ball.mVel;
            report.impactSpeed = ball.mImpactSpeed;
        }
        gReports.push_back(report);
    }
} gRecorder;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { gReports.clear(); }
};

// The objects of one scene, in candidate order, and its ball.
struct World {
    std::vector<RefPtr<PhysObj>> objects;
    RefPtr<Kova::Ball> ball;

    void SetBall(float x, float y, float vx, float vy, float radius = StandardBallRadius)
    {
        ball = new Kova::Ball(false);
        ball->SetRadius(radius);
        ball->Teleport(x, y);
        ball->SetVelocity(vx, vy);
    }
    Kova::Ball& AddPeg(float x, float y, float radius)
    {
        RefPtr<Kova::Ball> peg(new Kova::Ball(true));
        peg->SetRadius(radius);
        peg->SetPos(x, y);
        peg->SetHasPegInfo(true);
        objects.push_back(peg);
        return *peg;
    }
    Kova::Line& AddLine(float x1, float y1, float x2, float y2)
    {
        RefPtr<Kova::Line> line(new Kova::Line(x1, y1, x2, y2));
        objects.push_back(line);
        return *line;
    }
    Poly& AddRect(float x, float y, float width, float height)
    {
        RefPtr<Poly> poly = Poly::PolyFromRect(x, y, width, height);
        objects.push_back(poly);
        return *poly;
    }
    std::vector<PhysObj*> Candidates() const
    {
        std::vector<PhysObj*> candidates;
        for (const RefPtr<PhysObj>& object : objects)
            candidates.push_back(object.Get());
        return candidates;
    }
};

struct Scene {
    const char* name;
    std::function<void(World&)> build;
    bool touched;
    std::optional<Vector2> firstContact;
    int reports;                                   // -1: not checked
    std::optional<Vector2> firstReportVelocity;    // the ball's, right after its first response
    std::optional<float> firstReportImpact;
    std::optional<Vector2> endPosition;
    std::optional<float> impactSpeed;              // the ball's at the end
};

constexpr float Tolerance = 1e-4f;

void ExpectNear(const Vector2& actual, const Vector2& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, Tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, Tolerance) << what;
}

// A floor from (0, 200) to (300, 200); its own normal points down (+y), so a
// ball above it lies behind it.
void Floor(World& w)
{
    w.AddLine(0, 200, 300, 200);
}

// A wall at x = 200 whose own normal points left, towards x < 200.
void Wall(World& w)
{
    w.AddLine(200, 0, 200, 300);
}

TEST_F(SceneTest, OneBallAgainstHandMadeCandidates)
{
    const Scene scenes[] = {
        {"a default peg hit at normal speed 2 sends the ball back at 1.6",
         [](World& w) {
             w.AddPeg(100, 100, 5);
             w.SetBall(100, 88, 0, 2);
         },
         true, Vector2{100, 89.01f}, 1, Vector2{0, -1.6f}, 3.6f, std::nullopt, std::nullopt},
        {"at normal speed 1 the ball rolls and keeps a tenth of it",
         [](World& w) {
             w.AddPeg(100, 100, 5);
             w.SetBall(100, 89, 0, 1);
         },
         true, Vector2{100, 89.01f}, -1, Vector2{0, 0.1f}, 0.9f, std::nullopt, std::nullopt},
        {"Super shot bounces with 0.95",
         [](World& w) {
             w.AddPeg(100, 100, 5);
             w.SetBall(100, 88, 0, 2);
             w.ball->SetBounceMode(BounceModeSuper);
         },
         true, std::nullopt, 1, Vector2{0, -1.8f}, 3.8f, std::nullopt, std::nullopt},
        {"Ultra shot bounces with 0.975",
         [](World& w) {
             w.AddPeg(100, 100, 5);
             w.SetBall(100, 88, 0, 2);
             w.ball->SetBounceMode(BounceModeUltra);
         },
         true, std::nullopt, 1, Vector2{0, -1.9f}, 3.9f, std::nullopt, std::nullopt},
        {"a near-vertical wall bounces a slow ball (five times the speed for the roll test only)",
         [](World& w) {
             Wall(w);
             w.SetBall(194, 100, 0.5f, 0);
         },
         true, Vector2{194.01f, 100}, 1, Vector2{-0.41f, 0}, 0.5f, std::nullopt, std::nullopt},
        {"a floor lets the same speed roll",
         [](World& w) {
             Floor(w);
             w.SetBall(100, 194, 0, 0.5f);
         },
         true, Vector2{100, 194.01f}, -1, Vector2{0, 0}, 0.5f, std::nullopt, std::nullopt},
        {"a ball 5 from a line is pushed out to its radius at once",
         [](World& w) {
             Floor(w);
             w.SetBall(100, 195, 0, 0);
         },
         true, Vector2{100, 194}, -1, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"a ball coming from 10 away stops 5.99 from the line",
         [](World& w) {
             Floor(w);
             w.SetBall(100, 190, 0, 5);
         },
         true, Vector2{100, 194.01f}, 1, std::nullopt, 5.0f, std::nullopt, std::nullopt},
        {"leaving at 0.15 a step is still tested",
         [](World& w) {
             w.AddLine(99, 200, 101, 200);
             w.SetBall(100, 194.1f, 0, -0.15f);
         },
         true, Vector2{100, 194.01f}, 0, std::nullopt, std::nullopt, std::nullopt, -0.15f},
        {"leaving at 0.25 a step is not",
         [](World& w) {
             w.AddLine(99, 200, 101, 200);
             w.SetBall(100, 194.1f, 0, -0.25f);
         },
         false, std::nullopt, 0, std::nullopt, std::nullopt, Vector2{100, 193.85f}, 0.0f},
        {"a two-sided line met from behind faces the ball",
         [](World& w) {
             Floor(w);
             w.SetBall(100, 197, 0, 0);
         },
         true, Vector2{100, 194}, -1, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"a one-sided line met from behind pushes the ball through to its front",
         [](World& w) {
             w.AddLine(0, 200, 300, 200).mOneSided = true;
             w.SetBall(100, 197, 0, 0);
         },
         true, Vector2{100, 206}, -1, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"a vertical line touched in parallel counts in the first pass only",
         [](World& w) {
             Wall(w);
             w.SetBall(194, 100, 0, 1);
         },
         true, Vector2{194, 100}, 1, Vector2{0, 1}, 0.0f, Vector2{194, 101}, std::nullopt},
        {"an end point met head-on: its normal, 0.01 back along the path",
         [](World& w) {
             w.AddLine(200, 100, 300, 100);
             w.SetBall(180, 100, 20, 0);
         },
         true, Vector2{194, 100}, 1, Vector2{-16.4f, 0}, 20.0f, std::nullopt, std::nullopt},
        {"inside a closed convex polygon the ball leaves through the nearest edge at time 0",
         [](World& w) {
             w.AddRect(100, 100, 41, 41);
             w.SetBall(125, 120, 0, 0);
         },
         true, Vector2{146, 120}, -1, std::nullopt, std::nullopt, Vector2{146, 120}, std::nullopt},
        {"a peg the ball misses",
         [](World& w) {
             w.AddPeg(100, 100, 5);
             w.SetBall(100, 80, 0, 2);
         },
         false, std::nullopt, 0, std::nullopt, std::nullopt, Vector2{100, 82}, std::nullopt},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        gReports.clear();
        World world;
        scene.build(world);
        std::vector<PhysObj*> candidates = world.Candidates();
        Vector2 contact{-1, -1};
        Ball& ball = *world.ball;
        EXPECT_EQ(Ball::SweepBall(ball, candidates, &contact, &gRecorder), scene.touched);
        EXPECT_TRUE(ball.mAdvanced);
        EXPECT_EQ(ball.mHitThisStep, scene.touched);
        if (scene.firstContact)
            ExpectNear(contact, *scene.firstContact, "first contact");
        if (scene.reports >= 0) {
            EXPECT_EQ(static_cast<int>(gReports.size()), scene.reports);
        }
        if (scene.firstReportVelocity || scene.firstReportImpact) {
            ASSERT_FALSE(gReports.empty());
            EXPECT_EQ(gReports[0].a, &ball);
            if (scene.firstReportVelocity)
                ExpectNear(gReports[0].velocity, *scene.firstReportVelocity, "velocity at the first report");
            if (scene.firstReportImpact) {
                EXPECT_NEAR(gReports[0].impactSpeed, *scene.firstReportImpact, Tolerance);
            }
        }
        if (scene.endPosition)
            ExpectNear(ball.mPos, *scene.endPosition, "end position");
        if (scene.impactSpeed) {
            EXPECT_NEAR(ball.mImpactSpeed, *scene.impactSpeed, Tolerance);
        }
    }
}

TEST_F(SceneTest, ARotatingPolygonAddsItsSurfaceSpeedAtTheContact)
{
    // A bar whose top edge is y = 200; the ball lands 50 right of its pivot.
    auto land = [](float angularVelocity, Vector2& contact) {
        World world;
        Poly& bar = world.AddRect(100, 200, 201, 11);
        bar.mAngularVelocity = angularVelocity;
        world.SetBall(250, 193, 0, 2);
        std::vector<PhysObj*> candidates = world.Candidates();
        gReports.clear();
        EXPECT_TRUE(Ball::SweepBall(*world.ball, candidates, &contact, &gRecorder));
        EXPECT_FALSE(gReports.empty());
        return gReports.empty() ? Vector2{} : gReports[0].velocity;
    };
    Vector2 contact;
    const Vector2 still = land(0, contact);
    EXPECT_NEAR(still.y, -1.64f, Tolerance);
    const Vector2 turning = land(0.01f, contact);
    ExpectNear(contact, {250, 194.01f}, "contact");
    // Surface speed at the contact relative to the pivot (200, 205), pushed
    // with the bounce factor + 1.
    const float cx = contact.x - 200;
    const float cy = contact.y - 205;
    const Vector2 push{0.01f * cy * 1.82f, -0.01f * cx * 1.82f};
    ExpectNear({turning.x - still.x, turning.y - still.y}, push, "angular push");
}

TEST_F(SceneTest, AFireballPassesEveryPegOnItsPathOnceAndStillBouncesOffAFloor)
{
    World world;
    Ball& first = world.AddPeg(100, 110, 5);   // overlapping at the start
    Ball& second = world.AddPeg(100, 125, 5);  // met at 0.6 of the step
    Line& floor = world.AddLine(0, 124, 300, 124);
    Ball& beside = world.AddPeg(140, 110, 5);  // off the path
    world.SetBall(100, 100, 0, 15);
    world.ball->mFireball = true;
    world.ball->SetRadius(Ball::FireballRadius);
    std::vector<PhysObj*> candidates = world.Candidates();
    ASSERT_TRUE(Ball::SweepBall(*world.ball, candidates, nullptr, &gRecorder));

    ASSERT_EQ(gReports.size(), 3u);
    EXPECT_EQ(gReports[0].b, &first);
    EXPECT_EQ(gReports[1].b, &second);
    EXPECT_EQ(gReports[2].b, &floor);
    EXPECT_NEAR(gReports[2].velocity.y, -12.3f, Tolerance) << "the floor bounces it";
    EXPECT_EQ(candidates, (std::vector<PhysObj*>{&floor, &beside})) << "passed pegs leave the list";
    EXPECT_LT(world.ball->mVel.y, 0);
}

TEST_F(SceneTest, HolesCaptureOnTheirEdgeAndWithinTheEllipse)
{
    struct Case {
        const char* name;
        bool circular;
        Vector2 ball;
        bool captured;
    };
    // A 40 by 20 hole centred at (100, 50).
    const Case cases[] = {
        {"inside", false, {110, 55}, true},
        {"on the right edge", false, {120, 50}, true},
        {"on a corner of the rectangle", false, {120, 60}, true},
        {"just outside", false, {120.01f, 50}, false},
        {"below", false, {100, 60.01f}, false},
        {"end of the long axis (q = 1)", true, {120, 50}, true},
        {"end of the short axis (q = 1)", true, {100, 40}, true},
        {"a corner of its rectangle", true, {120, 60}, false},
        {"inside the ellipse", true, {110, 54}, true},
        {"outside the ellipse, inside the rectangle", true, {115, 57}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Hole> hole(new Hole);
        hole->SetPos(100, 50);
        hole->SetSize(40, 20);
        hole->mCircular = c.circular;
        RefPtr<Ball> ball(new Ball(false));
        ball->Teleport(c.ball.x, c.ball.y);
        gReports.clear();
        EXPECT_EQ(Hole::CaptureTest(*hole, *ball, &gRecorder), c.captured);
        EXPECT_EQ(hole->mFlashSteps, c.captured ? Hole::FlashLength : 0);
        ASSERT_EQ(gReports.size(), c.captured ? 1u : 0u);
        if (c.captured) {
            EXPECT_EQ(gReports[0].a, ball.Get());
            EXPECT_EQ(gReports[0].b, hole.Get());
        }
        EXPECT_EQ(ball->mPos, c.ball) << "the test moves nothing";
    }

    // Without a listener a capture still answers true, but nothing flashes.
    RefPtr<Hole> hole(new Hole);
    RefPtr<Ball> ball(new Ball(false));
    EXPECT_TRUE(Hole::CaptureTest(*hole, *ball));
    EXPECT_EQ(hole->mFlashSteps, 0);
}

TEST_F(SceneTest, AStaticOrUncollidableBallIsNotSwept)
{
    World world;
    world.AddPeg(100, 100, 5);
    RefPtr<Ball> peg(new Ball(true));
    std::vector<PhysObj*> candidates = world.Candidates();
    EXPECT_FALSE(Ball::SweepBall(*peg, candidates, nullptr, &gRecorder));
    EXPECT_FALSE(peg->mAdvanced);

    world.SetBall(100, 88, 0, 2);
    world.ball->mCollidable = false;
    EXPECT_FALSE(Ball::SweepBall(*world.ball, candidates, nullptr, &gRecorder));
    EXPECT_FALSE(world.ball->mAdvanced) << "left for the board to move";
    EXPECT_TRUE(gReports.empty());
}

} // namespace
} // namespace Kova
