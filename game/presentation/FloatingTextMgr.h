#pragma once
// The board's floating texts in creation order, each with an id of its own.

#include "game/presentation/FloatingText.h"

#include <list>

namespace Kova {

class DataSync;
class Graphics;

class FloatingTextMgr {
public:
    FloatingTextMgr();
    FloatingTextMgr(const FloatingTextMgr&) = delete;
    FloatingTextMgr& operator=(const FloatingTextMgr&) = delete;
    virtual ~FloatingTextMgr();

    // A new text at the end of the list with the next id (never 0); the caller
    // fills its fields and calls SetText.
    FloatingText* AddText();
    FloatingText* FindText(int id);
    void RemoveText(int id);
    void Clear();

    void Update();
    void Draw(Graphics& g, int layer);
    void Sync(DataSync& sync);

    const std::list<FloatingText>& GetTexts() const { return mTexts; }

private:
    int mNextId = 0;
    std::list<FloatingText> mTexts;
};

} // namespace Kova
