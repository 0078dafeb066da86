#include "tests/framework/graphics/DisplayTestSupport.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"

#include "framework/core/DataCacheAccess.h"

#include <gtest/gtest.h>

#include <map>

namespace Kova::Test {
namespace {

// A cache process kept in memory: entries by name and type, blocks being
// written, and the dependencies it was told of.
class MemoryCache : public DataCacheAccess {
public:
    bool available = true;
    std::map<std::pair<std::string, std::string>, std::vector<std::uint8_t>> entries;
    std::map<std::pair<std::string, std::string>, std::string> dependencies;
    int openReads = 0;

    bool IsDataCacheAvailable() override { return available; }

    std::uint8_t* AllocCachedDataBlock(const std::string& name, const std::string& type, std::uint32_t size) override
    {
        if (!available)
            return nullptr;
        auto block = std::make_unique<Block>();
        block->key = {name, type};
        block->data.resize(size);
        std::uint8_t* data = block->data.data();
        mBlocks[data] = std::move(block);
        return data;
    }
    bool StoreCachedDataBlock(std::uint8_t* data) override
    {
        const auto found = mBlocks.find(data);
        if (found == mBlocks.end())
            return false;
        entries[found->second->key] = found->second->data;
        return true;
    }
    void FreeCachedDataBlock(std::uint8_t* data) override { mBlocks.erase(data); }
    void SetCachedDataDependency(const std::string& dependency, const std::string& name,
                                 const std::string& type) override
    {
        dependencies[{name, type}] = dependency;
    }
    bool GetCachedData(std::uint32_t& size, const std::string& name, const std::string& type,
                       const std::uint8_t*& data) override
    {
        const auto found = entries.find({name, type});
        if (!available || found == entries.end())
            return false;
        size = static_cast<std::uint32_t>(found->second.size());
        data = found->second.data();
        ++openReads;
        return true;
    }
    void ReleaseCachedData(const std::uint8_t*) override { --openReads; }

    const std::vector<std::uint8_t>& Record(const std::string& name, const std::string& type)
    {
        return entries.at({name, type});
    }

private:
    struct Block {
        std::pair<std::string, std::string> key;
        std::vector<std::uint8_t> data;
    };
    std::map<std::uint8_t*, std::unique_ptr<Block>> mBlocks;
};

std::uint32_t WordAt(const std::vector<std::uint8_t>& record, std::size_t offset)
{
    return std::uint32_t{record[offset]} | (std::uint32_t{record[offset + 1]} << 8) |
           (std::uint32_t{record[offset + 2]} << 16) | (std::uint32_t{record[offset + 3]} << 24);
}

class DDImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override { SetDataCacheAccess(&cache); }
    void TearDown() override { SetDataCacheAccess(nullptr); }

    std::unique_ptr<DDImage> Picture(int width, int height)
    {
        std::vector<std::uint32_t> pixels;
        for (int i = 0; i < width * height; ++i)
            pixels.push_back(i % 3 == 0 ? 0x00000000 : 0xFF102030u + static_cast<std::uint32_t>(i));
        auto image = std::make_unique<DDImage>();
        image->CopyBitsFrom(pixels.data(), width, height, true);
        return image;
    }

    MemoryCache cache;
    FakeImageHost host;
    ScopedImageHost scope{&host};
};

TEST_F(DDImageCacheTest, RecordsHaveTheLayoutsSizes)
{
    auto plain = Picture(4, 2);
    plain->WriteToCache("images/ball.png", "GetImage");
    const auto& record = cache.Record("images/ball.png", "DDImage:GetImage");
    ASSERT_EQ(record.size(), 12u + 32u + 15u);
    EXPECT_EQ(WordAt(record, 0), 4u);
    EXPECT_EQ(WordAt(record, 4), 2u);
    EXPECT_EQ(WordAt(record, 8), 0u);
    EXPECT_EQ(WordAt(record, 12), 0x00000000u);
    EXPECT_EQ(WordAt(record, 16), 0xFF102031u);
    EXPECT_EQ(WordAt(record, 44), 1u);  // cell columns, then rows
    EXPECT_EQ(WordAt(record, 48), 1u);
    // forcedTransFlags, hasTrans, hasAlpha, isVolatile, wantDiscardBits, wantPalettize, bitsChanged
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 52, record.end()),
              (std::vector<std::uint8_t>{0, 1, 0, 0, 0, 0, 0}));

    auto palettized = Picture(4, 2);
    ASSERT_TRUE(palettized->Palletize());
    palettized->WriteToCache("images/ball.png", "ResMan");
    const auto& indexed = cache.Record("images/ball.png", "DDImage:ResMan");
    ASSERT_EQ(indexed.size(), 12u + 1024u + 8u + 15u);
    EXPECT_EQ(WordAt(indexed, 8), 1u);
    EXPECT_EQ(WordAt(indexed, 12), 0x00000000u);  // palette entry 0 is the first pixel's colour
    EXPECT_EQ(indexed[1036 + 1], 1u);

    auto animated = Picture(2, 2);
    animated->textureFlags = 4;
    animated->animInfo = std::make_unique<AnimInfo>();
    animated->WriteToCache("images/spin.png", "GetImage");
    EXPECT_EQ(WordAt(cache.Record("images/spin.png", "DDImage:GetImage"), 8), 0x00040002u);
}

TEST_F(DDImageCacheTest, EntriesDependOnTheImageFiles)
{
    struct Case {
        const char* path;
        const char* dependency;
    };
    const Case cases[] = {
        {"images/ball.png", "images/ball.png"},
        {"images\\ball", "images\\ball.*\nimages\\ball_.*\nimages\\_ball.*"},
        {"data/images\\ball", "data/images\\ball.*\ndata/images\\ball_.*\ndata/images\\_ball.*"},
        {"images\\sub/ball", "images\\sub/ball.*\nimages\\sub/ball_.*\nimages\\sub/_ball.*"},
        {"ball", "ball.*\nball_.*\n_ball.*"},
    };
    for (const Case& c : cases) {
        Picture(1, 1)->WriteToCache(c.path, "GetImage");
        EXPECT_EQ((cache.dependencies[{c.path, "DDImage:GetImage"}]), c.dependency) << c.path;
    }
}

TEST_F(DDImageCacheTest, ARecordReadsBackWithoutASurface)
{
    auto original = Picture(3, 2);
    original->celColumns = 3;
    original->celRows = 2;
    original->textureFlags = 8;
    original->wantDiscardBits = true;
    original->WriteToCache("images/x.png", "ResMan");

    auto copy = DDImage::ReadFromCache("images/x.png", "ResMan");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->surface.Get(), nullptr);
    EXPECT_EQ(copy->GetWidth(), 3);
    EXPECT_EQ(copy->celColumns, 3);
    EXPECT_EQ(copy->celRows, 2);
    EXPECT_EQ(copy->textureFlags, 8u);
    EXPECT_TRUE(copy->hasTrans);
    EXPECT_FALSE(copy->hasAlpha);
    EXPECT_TRUE(copy->wantDiscardBits);
    EXPECT_EQ(copy->animInfo, nullptr);
    EXPECT_EQ(copy->bits[6], MemoryImage::GuardWord);
    EXPECT_EQ(Pixels(*copy), Pixels(*original));
    EXPECT_EQ(cache.openReads, 0);

    auto indexed = Picture(3, 2);
    ASSERT_TRUE(indexed->Palletize());
    indexed->WriteToCache("images/y.png", "ResMan");
    auto indexedCopy = DDImage::ReadFromCache("images/y.png", "ResMan");
    ASSERT_NE(indexedCopy, nullptr);
    EXPECT_NE(indexedCopy->palette, nullptr);
    EXPECT_EQ(Pixels(*indexedCopy), Pixels(*original));

    EXPECT_EQ(DDImage::ReadFromCache("images/x.png", "GetImage"), nullptr);
}

TEST_F(DDImageCacheTest, RecordsAreCheckedBeforeUse)
{
    Picture(4, 4)->WriteToCache("a.png", "GetImage");
    const std::vector<std::uint8_t> good = cache.Record("a.png", "DDImage:GetImage");
    const auto put = [&](std::vector<std::uint8_t> record) {
        cache.entries[{"a.png", "DDImage:GetImage"}] = std::move(record);
        return DDImage::ReadFromCache("a.png", "GetImage");
    };
    const auto setWord = [](std::vector<std::uint8_t> record, std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            record[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return record;
    };

    EXPECT_NE(put(good), nullptr);
    // Short by one byte, or cut inside the header: none.
    EXPECT_EQ(put(std::vector<std::uint8_t>(good.begin(), good.end() - 1)), nullptr);
    EXPECT_EQ(put(std::vector<std::uint8_t>(good.begin(), good.begin() + 6)), nullptr);
    EXPECT_EQ(put({}), nullptr);
    // Sizes that are negative, or too large for the record or for any picture.
    EXPECT_EQ(put(setWord(good, 0, 0xFFFFFFFF)), nullptr);
    EXPECT_EQ(put(setWord(good, 4, 5)), nullptr);
    EXPECT_EQ(put(setWord(setWord(good, 0, 0x10000000), 4, 0x10000000)), nullptr);
    // A palette flag promises a palette and indices the record does not hold.
    EXPECT_EQ(put(setWord(good, 8, 1)), nullptr);
    // Cell counts must be positive.
    EXPECT_EQ(put(setWord(good, 12 + 64, 0)), nullptr);
    EXPECT_EQ(cache.openReads, 0);
}

TEST_F(DDImageCacheTest, WithoutACacheNothingIsStoredOrFound)
{
    cache.available = false;
    Picture(2, 2)->WriteToCache("a.png", "GetImage");
    EXPECT_TRUE(cache.entries.empty());
    EXPECT_EQ(DDImage::ReadFromCache("a.png", "GetImage"), nullptr);
    SetDataCacheAccess(nullptr);
    Picture(2, 2)->WriteToCache("a.png", "GetImage");
    EXPECT_EQ(DDImage::ReadFromCache("a.png", "GetImage"), nullptr);
}

} // namespace
} // namespace Kova::Test
