// The image cache: loads through the application once per exact path, keeps
// failed loads as empty entries, and deletes what it holds exactly once.

#include "game/presentation/ImageMgr.h"

#include "framework/graphics/DDImage.h"
#include "tests/game/presentation/PresentationTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace Kova {
namespace {

int gDeleted = 0;

class CountedImage : public DDImage {
public:
    ~CountedImage() override { ++gDeleted; }
};

// Serves a counted image for every path that begins with "ok".
class LoadingApp : public Kova::Test::PresentationApp {
public:
    std::map<std::string, int> loads;

    std::unique_ptr<DDImage> GetImage(const std::string& path, bool commitBits) override
    {
        EXPECT_TRUE(commitBits);
        ++loads[path];
        if (path.rfind("ok", 0) != 0)
            return nullptr;
        return std::make_unique<CountedImage>();
    }
};

class ImageMgrTest : public ::testing::Test {
protected:
    void SetUp() override { gDeleted = 0; }

    Kova::Test::PresentationEnvironment environment;
    LoadingApp app;
    ImageMgr cache;
};

TEST_F(ImageMgrTest, TheApplicationsCacheIsNullUntilSet)
{
    EXPECT_EQ(GetImageMgr(), nullptr);
    ImageMgr cache;
    SetImageMgr(&cache);
    EXPECT_EQ(GetImageMgr(), &cache);
    SetImageMgr(nullptr);
    EXPECT_EQ(GetImageMgr(), nullptr);
}

TEST_F(ImageMgrTest, AnImageLoadsOncePerExactPath)
{
    bool wasCached = true;
    EXPECT_EQ(cache.GetImage("ok/peg.png", &wasCached, false), nullptr);
    EXPECT_FALSE(wasCached);
    EXPECT_TRUE(cache.HasEntry("ok/peg.png")) << "an entry without an image";
    EXPECT_TRUE(app.loads.empty());

    Image* peg = cache.GetImage("ok/peg.png", &wasCached, true);
    ASSERT_NE(peg, nullptr);
    EXPECT_FALSE(wasCached);
    EXPECT_EQ(cache.GetImage("ok/peg.png", &wasCached, true), peg);
    EXPECT_TRUE(wasCached);
    EXPECT_EQ(app.loads["ok/peg.png"], 1);

    // Paths compare exactly: another slash is another entry.
    EXPECT_NE(cache.GetImage("ok\\peg.png", nullptr, true), peg);
    EXPECT_EQ(app.loads["ok\\peg.png"], 1);

    // A failed load is an empty entry, tried again next time.
    EXPECT_EQ(cache.GetImage("missing.png", &wasCached, true), nullptr);
    EXPECT_EQ(cache.GetImage("missing.png", &wasCached, true), nullptr);
    EXPECT_FALSE(wasCached);
    EXPECT_EQ(app.loads["missing.png"], 2);
}

TEST_F(ImageMgrTest, ReplacedAndFreedImagesAreDeletedOnce)
{
    cache.GetImage("ok/a.png", nullptr, true);
    auto replacement = std::make_unique<CountedImage>();
    Image* second = replacement.get();
    cache.SetImage("ok/a.png", std::move(replacement));
    EXPECT_EQ(gDeleted, 1) << "the old image goes";
    EXPECT_EQ(cache.GetImage("ok/a.png", nullptr, false), second);
    cache.SetImage("ok/a.png", std::unique_ptr<Image>(second)); // the same pointer again
    EXPECT_EQ(gDeleted, 1);

    auto owned = std::make_unique<CountedImage>();
    Image* ownedPointer = owned.get();
    cache.AddOwnedImage(std::move(owned));
    cache.AddOwnedImage(std::unique_ptr<Image>(ownedPointer)); // kept once
    cache.AddOwnedImage(nullptr);
    EXPECT_EQ(cache.GetOwnedCount(), 1u);

    cache.FreeAll();
    EXPECT_EQ(gDeleted, 3);
    EXPECT_FALSE(cache.HasEntry("ok/a.png"));
    EXPECT_EQ(cache.GetOwnedCount(), 0u);
}

} // namespace
} // namespace Kova
