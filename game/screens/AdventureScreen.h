#pragma once
// The current profile's statistics: the adventure's high scores, the
// profile's best adventure totals, its all-time tally and the current
// adventure's. The whole picture is rendered once, when the screen is made;
// only "Trophies" and "Main Menu" are live.

#include "framework/core/Color.h"
#include "framework/widgets/WidgetListeners.h"
#include "framework/widgets/Widget.h"
#include "game/players/HighScoreMgr.h"

#include <memory>
#include <string>
#include <vector>

namespace Kova {

class Font;
class GlimoraButton;
class MemoryImage;
class OrbwrightApp;
class PlayerInfo;
class ScoreStats;

class AdventureScreen : public Widget, public ButtonListener {
public:
    enum ButtonId : int { TrophiesId = 0, MainMenuId = 1 };
    static constexpr int Width = 800;
    static constexpr int Height = 600;
    static constexpr int Rows = 10;
    static constexpr int PanelWidth = 280;

    // One text of the picture, its baseline at y; x is its right edge when right-aligned.
    struct Text {
        std::string text;
        Font* font = nullptr;
        Color color;
        int x = 0;
        int y = 0;
        bool rightAligned = false;
    };
    // A framed panel and the texts drawn in it.
    struct Panel {
        int x = 0;
        int y = 0;
        int height = 0;
        std::string title;
        std::vector<Text> texts;
    };

    explicit AdventureScreen(OrbwrightApp& app);
    ~AdventureScreen() override;

    void Update() override;
    void Draw(Graphics& g) override;
    void DrawOverlay(Graphics&) override {}
    void KeyChar(char) override {}
    void ButtonClicked(int id) override;

    // The four panels with their texts, for the profile as it stands now.
    std::vector<Panel> LayOutPanels() const;
    const MemoryImage& GetPicture() const { return *mPicture; }
    GlimoraButton& GetButton(ButtonId id) const;

    // Row k of the two score lists.
    static Color RowColor(int row);
    // The number grouped, then " / total" (not grouped) when a total above 0 is given.
    static std::string FormatValue(int value, int total);
    // The panel's dark body and header bar, its title and the blue frame over it all.
    static void DrawPanel(Graphics& g, int x, int y, int height, const std::string& title);

private:
    void RenderStats();
    void PlaceButtons();
    Panel HighScoresPanel() const;
    Panel BestScoresPanel() const;
    Panel StatsPanel(int x, bool allTime) const;

    OrbwrightApp& mApp;
    PlayerInfo& mProfile;
    const HighScoreTable* mHighScores = nullptr;
    std::unique_ptr<MemoryImage> mPicture;
    std::unique_ptr<GlimoraButton> mTrophies;
    std::unique_ptr<GlimoraButton> mMainMenu;
};

} // namespace Kova
