#include "game/presentation/FloatingTextMgr.h"

#include "framework/resources/DataSync.h"
#include "game/content/SyncCounts.h"

#include <cstdint>

namespace Kova {

FloatingTextMgr::FloatingTextMgr() = default;
FloatingTextMgr::~FloatingTextMgr() = default;

FloatingText* FloatingTextMgr::AddText()
{
    mNextId = static_cast<int>(static_cast<std::uint32_t>(mNextId) + 1u);
    if (mNextId == 0)
        mNextId = 1;
    FloatingText& text = mTexts.emplace_back();
    text.id = mNextId;
    return &text;
}

FloatingText* FloatingTextMgr::FindText(int id)
{
    for (FloatingText& text : mTexts)
        if (text.id == id)
            return &text;
    return nullptr;
}

void FloatingTextMgr::RemoveText(int id)
{
    for (auto it = mTexts.begin(); it != mTexts.end(); ++it) {
        if (it->id == id) {
            mTexts.erase(it);
            return;
        }
    }
}

void FloatingTextMgr::Clear()
{
    mTexts.clear();
}

void FloatingTextMgr::Update()
{
    for (auto it = mTexts.begin(); it != mTexts.end();) {
        if (it->Update())
            ++it;
        else
            it = mTexts.erase(it);
    }
}

void FloatingTextMgr::Draw(Graphics& g, int layer)
{
    for (FloatingText& text : mTexts)
        if (text.layer == layer)
            text.Draw(g);
}

void FloatingTextMgr::Sync(DataSync& sync)
{
    sync.SyncInt32(mNextId);
    if (sync.IsReading()) {
        mTexts.clear();
        const int count = SyncElementCount(sync, 0);
        for (int i = 0; i < count; ++i)
            mTexts.emplace_back().Sync(sync);
    } else if (sync.IsWriting()) {
        SyncElementCount(sync, static_cast<int>(mTexts.size()));
        for (FloatingText& text : mTexts)
            text.Sync(sync);
    }
}

} // namespace Kova
