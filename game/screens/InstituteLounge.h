#pragma once
// The masters' lounge that the main menu and the intro screen are built on:
// the room with its flickering fire, flames, steam and passing bicycle, the
// player's trophies, the stages' decal pictures, the host's speech bubble with
// the greeting and its user-switch link, and the host's sad look at farewell.

#include "framework/core/Rect.h"
#include "framework/widgets/WidgetListeners.h"
#include "framework/widgets/Widget.h"
#include "game/content/CurveValue.h"

#include <memory>
#include <string>
#include <vector>

namespace Kova {

class HyperlinkWidget;
class Image;
class ImageMgr;
class OrbwrightApp;
class SparkleField;
class SpeechBubble;

// One picture in the room: a trophy or a stage's decal.
struct LoungeMember {
    LoungeMember();
    ~LoungeMember();
    LoungeMember(LoungeMember&&) noexcept;
    LoungeMember& operator=(LoungeMember&&) noexcept;

    std::string name; // "Trophy:%d" or "Decal:%s%d"; the profile remembers the names it has seen
    std::unique_ptr<SparkleField> sparkles;
    Image* image = nullptr;
    std::string hoverText;
    Rect hotSpot; // an empty one takes no hover
    CurveValue alphaCurve;
    CurveValue xCurve;
    CurveValue yCurve;
    int x = 0;
    int y = 0;
    float sparkleStrength = 1.0f;
    int orderKey = 0;
    int trophy = -1;
    int stage = -1;
    float glow = 0;
    float appearance = 1; // below 0 it waits, from 0 to 1 it fades in
    bool hovered = false;
};

class InstituteLounge : public Widget, public ButtonListener {
public:
    static constexpr int Width = 800;
    static constexpr int Height = 600;
    static constexpr int LinkId = 0;
    // Topics of the bubble; the menu's buttons ask for theirs by number.
    static constexpr int TopicCustom = -1;
    static constexpr int TopicGreeting = 0;
    static constexpr int TopicAdventure = 1;
    static constexpr int TopicFarewell = 8;

    explicit InstituteLounge(OrbwrightApp& app);
    ~InstituteLounge() override;

    void RebuildMembers(bool announce);
    // Null when nothing new was shown.
    SpeechBubble* ShowTopic(int topic, const std::string& text, int hoverDelay, bool force);
    void ShowHoveredMemberTopic();
    void HideBubbles();
    void UpdateLounge(int offset);
    void DrawLounge(Graphics& g, int x, int y);

    void Update() override;
    void Draw(Graphics& g) override;
    void DrawOverlay(Graphics& g) override;
    void MouseDown(int x, int y, int clickCount) override;
    void ButtonClicked(int id) override;

    const std::vector<LoungeMember>& GetMembers() const { return mMembers; }
    const std::vector<std::unique_ptr<SpeechBubble>>& GetBubbles() const { return mBubbles; }
    const HyperlinkWidget& GetLink() const { return *mLink; }
    int GetCurrentTopic() const { return mCurrentTopic; }
    int GetUpdateCount() const { return mUpdateCount; }
    bool IsFarewellSaid() const { return mFarewellSaid; }
    // Whether the bicycle crosses the window at this update count.
    static bool IsBicycleShown(int updateCount);

    float mBrightness = 1.0f;
    int mMinBubbleWidth = 100;
    int mFarewellCountdown = 0; // the host looks sad while it runs
    bool mHoverEnabled = true;

private:
    void AddTrophies();
    void AddDecals(std::vector<int>& stagesWithDecals);
    void Announce(const std::vector<int>& stagesWithDecals);
    std::string TopicText(int topic) const;
    std::string AdventureText() const;
    void DrawFigures(SpeechBubble& bubble, int topic);
    void DrawGreeting(SpeechBubble& bubble);
    void DrawFlames(Graphics& g);
    void DrawSteam(Graphics& g);
    void DrawMembers(Graphics& g);

    OrbwrightApp& mApp;
    std::vector<std::unique_ptr<SpeechBubble>> mBubbles; // the last one is the current bubble
    int mUpdateCount = 0;
    std::string mBubbleText;
    int mCurrentTopic = -1;
    int mTopicWait = 0;
    float mFarewellFade = 0;
    std::unique_ptr<HyperlinkWidget> mLink;
    std::unique_ptr<ImageMgr> mImages; // the decal pictures
    std::vector<LoungeMember> mMembers;
    bool mFarewellSaid = false;
};

} // namespace Kova
