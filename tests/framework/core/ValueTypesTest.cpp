#include "framework/core/Color.h"
#include "framework/core/CriticalSection.h"
#include "framework/core/Ratio.h"
#include "framework/core/Rect.h"
#include "framework/core/RefCount.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

using namespace Kova;

TEST(Color, PackedConstruction)
{
    EXPECT_EQ(Color::FromArgb(0x00FF8000), Color(255, 128, 0, 255));
    EXPECT_EQ(Color::FromArgb(0x80FF8000), Color(255, 128, 0, 128));
    EXPECT_EQ(Color::FromArgb(0), Color::Black);
    EXPECT_EQ(Color::FromRgbAlpha(0x123456, 0), Color(0x12, 0x34, 0x56, 0));
}

TEST(Color, ToIntAndWhite)
{
    EXPECT_EQ(Color(255, 128, 0, 255).ToInt(), 0xFFFF8000u);
    EXPECT_EQ(static_cast<std::int32_t>(Color::White.ToInt()), -1);
    EXPECT_TRUE(Color::White.IsWhite());
    EXPECT_FALSE(Color(255, 255, 255, 254).IsWhite());
    // Channels outside 0..255 spill into their neighbours.
    EXPECT_EQ(Color(256, 0, 0, 0).ToInt(), 0x01000000u);
}

TEST(Rect, IntersectionContainsInflate)
{
    struct Case {
        Rect a, b, expected;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
        {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {2, 3, 4, 20}, {2, 3, 4, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.Intersection(c.b), c.expected);

    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_TRUE(r.Contains(9, 9));
    EXPECT_FALSE(r.Contains(10, 5));

    Rect g(10, 10, 20, 20);
    EXPECT_EQ(g.Inflate(2, 3), Rect(8, 7, 24, 26));
    EXPECT_EQ(g, Rect(8, 7, 24, 26));

    EXPECT_EQ(DoubleRect(0, 0, 10, 10).Intersection(DoubleRect(10, 0, 5, 5)), DoubleRect(10, 0, 0, 5));
    EXPECT_EQ(DoubleRect(0, 0, 10, 10).Intersection(DoubleRect(10.5, 0, 5, 5)), DoubleRect());
}

TEST(Ratio, ReducesByGcd)
{
    struct Case {
        int n, d, en, ed;
    } cases[] = {
        {640, 480, 4, 3}, {800, 600, 4, 3}, {1280, 1024, 5, 4}, {7, 0, 1, 0}, {0, 5, 0, 1},
        // Both zero: nothing to reduce by, and no division by zero.
        {0, 0, 0, 0},
        // Reducing by -1 must not overflow the most negative int.
        {INT_MIN, -1, INT_MIN, 1},
    };
    for (const Case& c : cases) {
        Ratio r;
        r.Set(c.n, c.d);
        EXPECT_EQ(r.numerator, c.en) << c.n << "/" << c.d;
        EXPECT_EQ(r.denominator, c.ed) << c.n << "/" << c.d;
    }
    EXPECT_EQ(Ratio(), Ratio(1, 1));
}

namespace {
struct Counted : RefCount {
    explicit Counted(int* deaths) : mDeaths(deaths) {}
    ~Counted() override { ++*mDeaths; }
    int* mDeaths;
};
} // namespace

TEST(RefPtr, CountsAndDeletesOnce)
{
    int deaths = 0;
    Counted* raw = new Counted(&deaths);
    EXPECT_EQ(raw->GetRefCount(), 0);
    {
        RefPtr<Counted> a(raw);
        EXPECT_EQ(raw->GetRefCount(), 1);
        RefPtr<Counted> b = a;
        EXPECT_EQ(raw->GetRefCount(), 2);
        const RefPtr<Counted>& self = b;
        b = self;
        b.Assign(self);
        b.Reset(raw);
        b.Assign(a);
        EXPECT_EQ(raw->GetRefCount(), 2);
        b.Reset(nullptr);
        EXPECT_EQ(raw->GetRefCount(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, ReassignReleasesTheOldObject)
{
    int deaths = 0;
    RefPtr<Counted> p(new Counted(&deaths));
    p = new Counted(&deaths);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(p->GetRefCount(), 1);
    p = nullptr;
    EXPECT_EQ(deaths, 2);
}

namespace {
struct Node : RefCount {
    explicit Node(int* deaths) : mDeaths(deaths) {}
    ~Node() override { ++*mDeaths; }
    RefPtr<Node> next;
    int* mDeaths;
};
} // namespace

TEST(RefPtr, StepsAlongAChainWhoseOnlyHolderIsTheOldObject)
{
    // The new object must gain its reference before the old one dies and drops it.
    int deaths = 0;
    RefPtr<Node> head(new Node(&deaths));
    head->next = new Node(&deaths);
    head->next->next = new Node(&deaths);

    head = head->next;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(head->GetRefCount(), 1);

    head.Reset(head->next.Get());
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(head->GetRefCount(), 1);

    head.Reset();
    EXPECT_EQ(deaths, 3);
}

TEST(CriticalSectionLock, HoldsTheSectionForItsScope)
{
    CriticalSection section;
    auto tryFromOtherThread = [&section] {
        bool entered = false;
        std::thread([&] {
            entered = TryEnterCriticalSection(section.Get()) != FALSE;
            if (entered)
                LeaveCriticalSection(section.Get());
        }).join();
        return entered;
    };
    {
        CriticalSectionLock lock(section);
        EXPECT_FALSE(tryFromOtherThread());
    }
    EXPECT_TRUE(tryFromOtherThread());
}
