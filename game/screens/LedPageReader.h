#pragma once
// The credits' page language: each page of the stage catalogue's "Credit"
// lines is drawn into a small picture and queued on the LED sign. Lines of
// the form key=value set the state (which carries over from page to page),
// any other line is text. A page that names another trophy or count than the
// screen's is not queued.

#include "framework/core/Color.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class Font;
class Image;
class LedPageEngine;

// What the pages are read for.
struct LedPageContext {
    int trophy = -1;
    int trophyCount = 0;
    // Put in for "%user%".
    std::string userName;
    // A picture by its name in the data; only names that stay inside the data
    // folder are asked for. Null or an empty answer: none.
    std::function<Image*(const std::string& name)> findImage;
};

// The state the page language sets.
struct LedPageState {
    static constexpr int DefaultImageWidth = 125;
    static constexpr int DefaultImageHeight = 129;
    static constexpr int AnyTrophy = -1;

    int trophyId = AnyTrophy;
    int trophyCount = AnyTrophy;
    Color color = Color::White;
    Font* font = nullptr;
    int lineHeight = 0; // none until a font is chosen
    int timeStart = -1;
    int keyframeBase = 0;
    double xMultiplier = 1.0;
    double yMultiplier = 1.0;
    bool centered = true;
    int timePause = 0;
    int offsetX = 0;
    int offsetY = 0;
    int frameRate = 0;   // reset for every page
    std::string name;    // reset for every page
    int imageWidth = DefaultImageWidth;
    int imageHeight = DefaultImageHeight;
    std::string xTransition;
    std::string yTransition;
    std::string alphaTransition;

    LedPageState();
};

class LedPageReader {
public:
    // The state of a new catalogue's first page.
    explicit LedPageReader(LedPageContext context);

    // Reads the pages in order into the engine.
    void ReadPages(const std::vector<std::vector<std::string>>& pages, LedPageEngine& engine);
    // Reads one page; `number` names its picture.
    void ReadPage(const std::vector<std::string>& lines, int number, LedPageEngine& engine);

    const LedPageState& GetState() const { return mState; }

    // The curve string of a transition: one of the eight names, or the text itself.
    static std::string TransitionCurve(const std::string& value);
    // Line height of a font by its page-language name; false for an unknown name.
    static bool FindFont(const std::string& name, Font*& font, int& lineHeightAdjust);

private:
    struct Draft;

    // Both filters let the page through.
    bool Matches() const;
    bool TrophyMatches() const;
    void ApplyKey(const std::string& key, const std::string& value, Draft& draft);
    void DrawTextLine(const std::string& line, Draft& draft);
    Image* FindImage(const std::string& name) const;

    LedPageContext mContext;
    LedPageState mState;
};

} // namespace Kova
