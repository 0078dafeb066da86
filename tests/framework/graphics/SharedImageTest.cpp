#include "framework/graphics/SharedImage.h"

#include "tests/framework/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

using namespace Kova;
using namespace Kova::Test;

namespace {

struct SharedImageFixture : ::testing::Test {
    FakeImageHost host;
    ScopedImageHost global{&host};
    MemoryImage picture{nullptr};
    SharedImage entry;

    SharedImageFixture() { entry.image = &picture; }
};

} // namespace

TEST_F(SharedImageFixture, CopiesCountAndTheLastReleaseMarksTheEntry)
{
    EXPECT_EQ(entry.refCount, 0);
    {
        std::optional<SharedImageHandle> first(std::in_place);
        first->AssignShared(&entry);
        EXPECT_EQ(entry.refCount, 1);
        {
            SharedImageHandle second(*first);
            EXPECT_EQ(entry.refCount, 2);
            EXPECT_EQ(second.GetImage(), &picture);
            EXPECT_EQ(second.GetSharedDDImage(), &picture);
            EXPECT_EQ(static_cast<Image*>(second), &picture);
            first.reset();
            EXPECT_EQ(entry.refCount, 1);
            EXPECT_EQ(host.sharedImagesDirtyCalls, 0);
        }
        EXPECT_EQ(entry.refCount, 0);
        EXPECT_EQ(host.sharedImagesDirtyCalls, 1);
    }
    // The entry keeps its image until the application's clean-up pass.
    EXPECT_EQ(entry.image, &picture);
}

TEST_F(SharedImageFixture, EmptyHandles)
{
    SharedImageHandle handle;
    EXPECT_EQ(handle.GetImage(), nullptr);
    EXPECT_EQ(handle.AsImage(), nullptr);
    handle.Release();
    handle.Release();
    EXPECT_EQ(host.sharedImagesDirtyCalls, 0);
}

TEST_F(SharedImageFixture, UnsharedImagesAndOwnership)
{
    FakeImageHost imageHost;
    auto* owned = new MemoryImage(&imageHost);
    {
        SharedImageHandle owner;
        owner.AssignImage(owned);
        owner.ownsUnshared = true;
        {
            SharedImageHandle copy(owner);
            EXPECT_FALSE(copy.ownsUnshared);
            EXPECT_EQ(copy.GetImage(), owned);
        }
        EXPECT_TRUE(imageHost.images.count(owned));

        // Re-assigning the image it holds keeps it alive.
        owner.AssignImage(owned);
        EXPECT_TRUE(imageHost.images.count(owned));
        EXPECT_TRUE(owner.ownsUnshared);

        // The unshared image wins over the entry.
        owner.AssignShared(&entry);
        EXPECT_FALSE(imageHost.images.count(owned));
        EXPECT_EQ(owner.GetImage(), &picture);
        EXPECT_TRUE(owner.ownsUnshared);  // Release does not change the flag

        MemoryImage unshared(nullptr);
        owner.unsharedImage = &unshared;
        owner.ownsUnshared = false;
        EXPECT_EQ(owner.GetImage(), &unshared);
        EXPECT_EQ(owner.GetSharedDDImage(), &picture);
        owner.unsharedImage = nullptr;
    }
    EXPECT_EQ(entry.refCount, 0);
}

TEST_F(SharedImageFixture, Assignment)
{
    SharedImage other;
    MemoryImage otherPicture(nullptr);
    other.image = &otherPicture;

    SharedImageHandle a;
    a.AssignShared(&entry);
    SharedImageHandle b;
    b.AssignShared(&other);
    b.AssignHandle(a);
    EXPECT_EQ(entry.refCount, 2);
    EXPECT_EQ(other.refCount, 0);
    EXPECT_EQ(host.sharedImagesDirtyCalls, 1);

    // A handle that holds only an unshared image assigns as an empty one.
    MemoryImage unshared(nullptr);
    SharedImageHandle onlyUnshared;
    onlyUnshared.AssignImage(&unshared);
    b.AssignHandle(onlyUnshared);
    EXPECT_EQ(b.GetImage(), nullptr);
    EXPECT_EQ(entry.refCount, 1);

    // Re-assigning the same entry, or a handle to itself, never lets the count touch 0.
    a.AssignShared(&entry);
    const SharedImageHandle& alias = a;
    a = alias;
    b = a;
    EXPECT_EQ(entry.refCount, 2);
    EXPECT_EQ(host.sharedImagesDirtyCalls, 1);
}

TEST_F(SharedImageFixture, CountsHoldAcrossThreads)
{
    SharedImageHandle root;
    root.AssignShared(&entry);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&root] {
            for (int i = 0; i < 2000; ++i) {
                SharedImageHandle copy(root);
                SharedImageHandle other;
                other = copy;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(entry.refCount, 1);
    EXPECT_EQ(host.sharedImagesDirtyCalls, 0);
}
