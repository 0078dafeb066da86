#pragma once
// The credits' LED sign: pages queued with their start times become actions
// that move over the sign along their transition curves, stay for their
// pause and leave. Each page's picture is shown magnified as LED dots, built
// once per image key and freed when the last page showing it ends.

#include "framework/core/Rect.h"
#include "framework/core/Vector.h"
#include "game/content/CurveValue.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class Graphics;
class Image;

// One page as the page language left it.
struct LedPage {
    Image* source = nullptr; // the rendered page (the engine's) or an image of the cache
    int pause = 0;           // updates the page stays once its transitions are done
    int startTime = -1;      // engine time at which it starts; negative: at once
    int offsetX = 0;         // in page pixels
    int offsetY = 0;
    int frameRate = 0;       // updates per cel of the source; 0 shows the whole picture
    double xMultiplier = 1.0;
    double yMultiplier = 1.0;
    std::string xTransition; // curve strings
    std::string yTransition;
    std::string alphaTransition;
    std::string name;
    std::string imageKey;
};

// A page on the sign.
struct LedAction {
    LedPage page;
    CurveValue x;
    CurveValue y;
    CurveValue alpha;
    int age = 0;
};

// The source's pixels as dots: each pixel an s by s block on a pitch of 2s,
// so that the dots have gaps of one dot; the cel grid is kept. Only the
// first MaxSourceSide columns and rows of a larger source are shown.
std::unique_ptr<Image> BuildLedImage(Image* source, int scale);

class LedPageEngine {
public:
    static constexpr int DefaultScale = 2;
    // The most page pixels each way that an LED image shows.
    static constexpr int MaxSourceSide = 256;

    LedPageEngine() = default;
    LedPageEngine(const LedPageEngine&) = delete;
    LedPageEngine& operator=(const LedPageEngine&) = delete;
    ~LedPageEngine();

    // Time 0, no pages, no actions, every image freed.
    void Reset();
    void SetSignArea(const Rect& area) { mSign = area; }
    const Rect& GetSignArea() const { return mSign; }
    int GetScale() const { return mScale; }
    // Dots are this far apart.
    int GetPitch() const { return 2 * mScale; }

    // Queues the page; `owned` is its rendered picture, which the engine keeps
    // until the last page of its key ends.
    void QueuePage(LedPage page, std::unique_ptr<Image> owned);

    void Update();
    // Clipped to the sign.
    void Draw(Graphics& g);
    void DrawDebug(Graphics& g);

    void ToggleBounds() { mShowBounds = !mShowBounds; }
    void ToggleDebug() { mShowDebug = !mShowDebug; }
    bool IsDebugShown() const { return mShowDebug; }
    bool IsBoundsShown() const { return mShowBounds; }

    bool IsEmpty() const { return mQueue.empty() && mActions.empty(); }
    int GetTime() const { return mTime; }
    const std::vector<LedPage>& GetQueue() const { return mQueue; }
    const std::vector<LedAction>& GetActions() const { return mActions; }
    std::size_t GetOwnedCount() const { return mOwned.size(); }
    std::size_t GetCachedCount() const { return mLedImages.size(); }
    bool HasLedImage(const std::string& key) const { return mLedImages.count(key) != 0; }
    // The place of an action's page on the sign now (its LED image's corner).
    Point GetPagePosition(std::size_t action);

private:
    Point PagePosition(LedAction& action) const;
    Image* LedImageFor(const LedPage& page);
    bool IsKeyInUse(const std::string& key) const;
    void EndAction(std::size_t index);

    int mBaseTime = 0;
    int mTime = 0;
    std::map<std::string, std::unique_ptr<Image>> mLedImages;
    std::map<const Image*, std::unique_ptr<Image>> mOwned;
    std::vector<LedPage> mQueue;
    std::vector<LedAction> mActions;
    int mScale = DefaultScale;
    bool mShowBounds = false;
    bool mShowDebug = false;
    Rect mSign;
};

} // namespace Kova
