#pragma once
// "How to Play": thirteen pages of controls, rules and style shots, leafed
// through with Previous and Next (wrapping at both ends) and left with OK.
// Every page is drawn from fixed texts and pictures; nothing is stored.

#include "framework/core/Color.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetListeners.h"

#include <memory>
#include <string>
#include <vector>

namespace Kova {

class Font;
class GlimoraButton;
class OrbwrightApp;

// One line of a help page as the screen draws it: y is the baseline.
struct HelpText {
    enum class Align { Left, Centre, Right, Wrapped };
    enum class Face { Header, Title, Body };

    std::string text;
    Face face = Face::Body;
    Color color;
    int x = 0;
    int y = 0;
    Align align = Align::Left;
};

class HelpScreen : public Widget, public ButtonListener, public CheckboxListener {
public:
    static constexpr int PageCount = 13;
    static constexpr int OkId = 0;
    static constexpr int PreviousId = 1;
    static constexpr int NextId = 2;
    // The page of the game-modes picture, which has no icons.
    static constexpr int ModesPage = 5;
    static constexpr int RowCount = 4;
    static constexpr int RowTop = 170;
    static constexpr int RowPitch = 90;

    HelpScreen(OrbwrightApp& app, bool duel);
    ~HelpScreen() override;

    // Below 1 it wraps to the last page, above the last to the first.
    void SetPage(int page);
    int GetPage() const { return mPage; }
    bool HasPageButtons() const { return mPageButtons; }
    bool IsDuel() const { return mDuel; }
    const GlimoraButton& GetButton(int id) const;

    // The texts of a page, in drawing order, with or without the page buttons.
    static std::vector<HelpText> LayOutTexts(int page, bool pageButtons);
    // The font a line of the face is drawn in.
    static Font* FontOf(HelpText::Face face);
    // The column of the icon grid a page shows (none on the modes page).
    static int IconColumn(int page);

    void Update() override;
    void Draw(Graphics& g) override;
    void ButtonClicked(int id) override;

private:
    void DrawText(Graphics& g, const HelpText& line);
    void DrawPictures(Graphics& g) const;

    OrbwrightApp& mApp;
    std::unique_ptr<GlimoraButton> mOkButton;
    std::unique_ptr<GlimoraButton> mPreviousButton;
    std::unique_ptr<GlimoraButton> mNextButton;
    bool mPageButtons = false;
    bool mDuel;
    int mPage = 1;
};

} // namespace Kova
