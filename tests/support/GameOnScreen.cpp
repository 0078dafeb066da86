#include "tests/support/GameOnScreen.h"

#include "framework/core/PathUtils.h"
#include "game/catalogue/StageMgr.h"
#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PegInfo.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/LoadingScreen.h"
#include "game/screens/MainMenu.h"
#include "platform/Registry.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/Programs.h"
#include "tests/support/TimeScale.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

namespace Kova::Test {

namespace {

void WriteSettingBytes(const std::string& name, DWORD type, const void* bytes, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorin\\BriskoVelmar", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS)
        << name;
    RegCloseKey(key);
}

} // namespace

void WriteGameSetting(const std::string& name, int value)
{
    const auto word = static_cast<DWORD>(value);
    WriteSettingBytes(name, REG_DWORD, &word, sizeof word);
}

void WriteGameSetting(const std::string& name, const std::string& value)
{
    WriteSettingBytes(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void UseSoftwareDrawing()
{
    WriteGameSetting("Is3D", 0);
}

bool PlayNowShown(const Screenshot& shot, const ContentImage& playNow)
{
    const Rect upper(0, 0, playNow.width, playNow.height / 2);
    const Rect lower(0, playNow.height / 2, playNow.width, playNow.height / 2);
    return std::max(ScreenDriver::MatchImage(shot, playNow, upper, LoadingScreen::PlayNowX, LoadingScreen::PlayNowY),
                    ScreenDriver::MatchImage(shot, playNow, lower, LoadingScreen::PlayNowX,
                                             LoadingScreen::PlayNowY)) >= 0.9;
}

bool MainMenuShown(const Screenshot& shot, const ContentImage& purpleButton)
{
    const Point quit = MainMenu::ButtonPosition(MainMenu::QuitId);
    // The first of the three cells, above its label.
    return ScreenDriver::MatchImage(shot, purpleButton, Rect(0, 0, purpleButton.width, purpleButton.height / 12),
                                    quit.x, quit.y) >= 0.9;
}

bool ReachMainMenu(ScreenDriver& game, Screenshot& shot, const std::string& name, std::chrono::seconds limit)
{
    const ContentImage playNow = ScreenDriver::LoadContentImage("images/load/load_playnow.png");
    const ContentImage quit = ScreenDriver::LoadContentImage("images/dialog/dlg_purplebutton.png");
    EXPECT_TRUE(playNow.Valid() && quit.Valid());
    const auto waitFor = [&](const std::function<bool()>& shown, const std::string& step) {
        game.MovePointer(ScreenDriver::ClientWidth - 10, ScreenDriver::ClientHeight - 10);
        const bool passed = ScreenDriver::WaitUntil([&] {
            shot = game.Capture();
            return shot.Valid() && shown();
        }, limit);
        game.KeepOnFailure(shot, name + "-" + step, passed);
        EXPECT_TRUE(passed) << "no " << step << " within " << Scaled(limit).count() << " s\n" << game.LogText();
        return passed;
    };
    if (!playNow.Valid() || !quit.Valid() || !waitFor([&] { return PlayNowShown(shot, playNow); }, "loading"))
        return false;
    game.Click(LoadingScreen::PlayNowX + playNow.width / 2, LoadingScreen::PlayNowY + playNow.height / 4);
    return waitFor([&] { return MainMenuShown(shot, quit); }, "menu");
}

namespace {

// The link's colour (0, 0, 100), give or take its soft edges.
bool LinkColour(std::uint32_t pixel)
{
    return ColoursNear(pixel, 0x000064, 30);
}

// Where the link may stand, either place, with its underline.
constexpr int LinkAreaRight = FirstGreetingLinkX + 200;
constexpr int LinkAreaBottom = GreetingLinkY + 25;

} // namespace

int GreetingLinkPixels(const Screenshot& shot)
{
    int count = 0;
    for (int y = GreetingLinkY; y < LinkAreaBottom; ++y)
        for (int x = GreetingLinkX; x < LinkAreaRight; ++x)
            count += LinkColour(shot.Pixel(x, y)) ? 1 : 0;
    return count;
}

int GreetingLinkLeft(const Screenshot& shot)
{
    for (int x = GreetingLinkX; x < LinkAreaRight; ++x)
        for (int y = GreetingLinkY; y < LinkAreaBottom; ++y)
            if (LinkColour(shot.Pixel(x, y)))
                return x;
    return -1;
}

bool ButtonShown(const Screenshot& shot, const ContentImage& button, const Rect& place, bool pointedAt)
{
    // The plate's two ends: the label the dialog draws covers its middle.
    constexpr int End = 8;
    const int half = button.height / 2;
    const int top = pointedAt ? half : 0;
    return ScreenDriver::MatchImage(shot, button, Rect(0, top, End, half), place.x, place.y) >= 0.9 &&
           ScreenDriver::MatchImage(shot, button, Rect(button.width - End, top, End, half),
                                    place.x + place.width - End, place.y) >= 0.9;
}

bool PlayThroughStageTipAndCharacterChoice(ScreenDriver& game, Screenshot& shot, std::chrono::seconds timeOut)
{
    const ContentImage play = ScreenDriver::LoadContentImage("images/dialog/dlg_playbutton1.png");
    const Rect playNow(200 + 217, 60 + 520 - 61, play.width, play.height / 2);
    const bool choice = ScreenDriver::WaitUntil([&] {
        shot = game.Capture();
        if (ButtonShown(shot, play, playNow, false) || ButtonShown(shot, play, playNow, true))
            return true;
        ClickStageTipOk(game, shot);
        return false;
    }, timeOut);
    if (choice)
        game.Click(playNow.x + playNow.width / 2, playNow.y + playNow.height / 2);
    return choice;
}

double HotSpotShown(const Screenshot& shot, const ContentImage& hotSpot, const Point& at)
{
    return ScreenDriver::MatchImage(shot, hotSpot, Rect(0, 0, hotSpot.width, hotSpot.height / 2), at.x, at.y);
}

std::vector<RefPtr<Ball>> LevelPegs(const std::string& content, int stage, int level)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(content);
    StageMgr stages(nullptr);
    EXPECT_TRUE(stages.Load());
    std::vector<RefPtr<Ball>> pegs;
    const StageInfo* info = stages.GetStage(stage);
    const LevelInfo* levelInfo = info != nullptr ? info->GetLevel(level) : nullptr;
    EXPECT_NE(levelInfo, nullptr);
    if (levelInfo != nullptr) {
        const std::string bytes =
            ReadWholeFile(std::filesystem::path(content) / "levels" / (levelInfo->mFile + ".dat"));
        for (const RefPtr<PhysObj>& object :
             ReadLevelBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            if (auto* ball = dynamic_cast<Ball*>(object.Get());
                ball != nullptr && ball->mPegInfo && ball->mStatic && !ball->mMover && ball->mVisible)
                pegs.emplace_back(ball);
    }
    std::filesystem::current_path(previous);
    return pegs;
}

double PegsDrawn(const Screenshot& shot, const ContentImage& strip, const std::vector<RefPtr<Ball>>& pegs)
{
    int drawn = 0;
    for (const RefPtr<Ball>& peg : pegs) {
        const int x = 75 + static_cast<int>(peg->mPos.x - peg->mRadius);
        const int y = 40 + static_cast<int>(peg->mPos.y - peg->mRadius);
        double best = 0.0;
        for (int row = 0; row < 4; ++row)
            best = std::max(best, ScreenDriver::MatchImage(shot, strip, Rect(0, 20 * row, 20, 20), x, y, 16, 1));
        if (best >= 0.85)
            ++drawn;
    }
    return pegs.empty() ? 0.0 : static_cast<double>(drawn) / static_cast<double>(pegs.size());
}

void WriteProfile(const std::string& name, int furthestStage, int furthestLevel)
{
    ProfileMgr profiles;
    PlayerInfo* profile = profiles.AddProfile(name);
    ASSERT_NE(profile, nullptr);
    profile->mAdventureStage = furthestStage;
    profile->mAdventureLevel = furthestLevel;
    profile->mFurthestStage = furthestStage;
    profile->mFurthestLevel = furthestLevel;
    profile->mStoryPending = false;
    profile->mNoticeHandled = true;
    ASSERT_TRUE(profile->Save());
    ASSERT_TRUE(profiles.Save());
}

void PrepareChallengePlayer(ScreenDriver& game)
{
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    WriteProfile("Alpha", 3, 0);
}

void WriteChallenges(const std::string& content, const std::string& text)
{
    std::ofstream file(content + "/levels/trophy.cfg", std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    ASSERT_TRUE(file.good());
}

void WriteChallengePage(const std::string& content, const std::string& more)
{
    WriteChallenges(content, R"(// The on-screen tests' challenges.

Page "Warm-Up" {
  Desc: "Challenges for a first afternoon."

  Trophy "To the Last Ball" {
    Id: 101
    Desc: "Play the level to its last ball."
    Levels: lantern_row
    Balls: 3
    NoForceWin: true
    NoEndOnWin: true
  }
)" + more + "}\n");
}

bool LevelScreenShown(const Screenshot& shot, const ContentImage& frame)
{
    return ScreenDriver::MatchImage(shot, frame, Rect(0, 0, frame.width, frame.height), 0, 0, 16, 0) >= 0.9;
}

bool DialogButtonAt(const Screenshot& shot, const ContentImage& button, int x, int y, int width, int end)
{
    const int cel = button.height / 3;
    for (int row = 0; row < 2; ++row) {
        const double left = ScreenDriver::MatchImage(shot, button, Rect(0, row * cel, end, cel), x, y, 16, 0);
        const double right = ScreenDriver::MatchImage(shot, button, Rect(button.width - end, row * cel, end, cel),
                                                      x + width - end, y, 16, 0);
        if (std::min(left, right) >= 0.9)
            return true;
    }
    return false;
}

std::vector<Point> AimPoints(const std::vector<RefPtr<Ball>>& pegs)
{
    constexpr int PivotX = 400;
    constexpr int PivotY = 70;
    constexpr int ColumnLeft = 165;
    constexpr int ColumnRight = 635;
    std::vector<Point> points;
    for (const RefPtr<Ball>& peg : pegs) {
        const int x = 75 + static_cast<int>(peg->mPos.x);
        const int y = 40 + static_cast<int>(peg->mPos.y);
        if (x < ColumnLeft || x > ColumnRight) {
            points.push_back(Point{x, y});
            continue;
        }
        if (x == PivotX || y <= PivotY)
            continue;
        const int edge = x < PivotX ? ColumnLeft : ColumnRight;
        const double t = static_cast<double>(edge - PivotX) / static_cast<double>(x - PivotX);
        const int along = PivotY + static_cast<int>(std::lround(t * (y - PivotY)));
        if (along < 590)
            points.push_back(Point{edge, along});
    }
    return points;
}

std::vector<Point> FindImagePart(const Screenshot& shot, const ContentImage& image, const Rect& source,
                                 const Rect& area)
{
    // A few opaque pixels sift the places before the whole part is compared.
    std::vector<Point> probes;
    for (int y = source.y + 2; y < source.y + source.height - 2 && probes.size() < 6; y += std::max(1, source.height / 5))
        for (int x = source.x + 2; x < source.x + source.width - 2 && probes.size() < 6;
             x += std::max(1, source.width / 4))
            if ((image.Pixel(x, y) >> 24) == 0xFF)
                probes.emplace_back(x - source.x, y - source.y);
    struct Match {
        Point at;
        double closeness;
    };
    std::vector<Match> matches;
    const ScreenDriver::InnerPixels inner = ScreenDriver::FindInnerPixels(image, source);
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const bool candidate = std::all_of(probes.begin(), probes.end(), [&](const Point& probe) {
                return ColoursNear(shot.Pixel(x + probe.x, y + probe.y),
                                 image.Pixel(source.x + probe.x, source.y + probe.y), 24);
            });
            if (candidate && ScreenDriver::MatchImage(shot, image, inner, x, y, 24, 0) >= 0.9)
                matches.push_back({Point(x, y), ScreenDriver::MatchImage(shot, image, inner, x, y, 4, 0)});
        }
    }
    // A picture's plain parts match a pixel or two off as well (over a busy background as much as over a plain
    // one): of the places within 3 pixels of each other, the closest match stands for them.
    std::vector<Point> found;
    for (const Match& match : matches) {
        const bool beaten = std::any_of(matches.begin(), matches.end(), [&](const Match& other) {
            const bool near = std::abs(other.at.x - match.at.x) <= 3 && std::abs(other.at.y - match.at.y) <= 3;
            const bool earlier = other.at.y < match.at.y || (other.at.y == match.at.y && other.at.x < match.at.x);
            return near && (other.closeness > match.closeness || (other.closeness == match.closeness && earlier));
        });
        if (!beaten)
            found.push_back(match.at);
    }
    return found;
}

Rect DialogBoxOnScreen::StandardButton(int index, int buttonHeight) const
{
    constexpr int ButtonGap = 8;
    const int row = width - 2 * DialogBoxInset;
    const int y = bottom - DialogBoxFooter - buttonHeight;
    if (index < 0)
        return Rect(left + DialogBoxInset, y, row, buttonHeight);
    const int buttonWidth = (row - ButtonGap) / 2;
    return Rect(left + DialogBoxInset + index * (buttonWidth + ButtonGap), y, buttonWidth, buttonHeight);
}

namespace {

// A box's corners of one row (its top or its bottom) in pairs: the left one, and the width to the right one.
struct CornerPair {
    Point left;
    int width = 0;
};

std::vector<CornerPair> FindCornerPairs(const Screenshot& shot, const ContentImage& box, bool top)
{
    // The box's nine parts are a third of its picture each way.
    const int cw = box.width / 3;
    const int ch = box.height / 3;
    const int row = top ? 0 : box.height - ch;
    std::vector<CornerPair> pairs;
    for (const Point& left :
         FindImagePart(shot, box, Rect(0, row, cw, ch), Rect(0, 0, shot.width - cw, shot.height - ch))) {
        const std::vector<Point> rights = FindImagePart(shot, box, Rect(box.width - cw, row, cw, ch),
                                                        Rect(left.x + cw, left.y, shot.width - cw - left.x - cw, 1));
        if (!rights.empty())
            pairs.push_back({left, rights.front().x + cw - left.x});
    }
    return pairs;
}

} // namespace

std::vector<DialogBoxOnScreen> FindDialogBoxes(const Screenshot& shot, const ContentImage& box)
{
    std::vector<DialogBoxOnScreen> boxes;
    for (const CornerPair& pair : FindCornerPairs(shot, box, false))
        boxes.push_back({pair.left.x, pair.left.y + box.height / 3, pair.width});
    return boxes;
}

std::optional<DialogBoxOnScreen> FindDialogBoxOfWidth(const Screenshot& shot, const ContentImage& box, int width)
{
    for (const DialogBoxOnScreen& found : FindDialogBoxes(shot, box))
        if (width >= 0 ? found.width == width : found.width != -width)
            return found;
    return std::nullopt;
}

std::vector<DialogBoxTop> FindDialogBoxTops(const Screenshot& shot, const ContentImage& box)
{
    std::vector<DialogBoxTop> boxes;
    for (const CornerPair& pair : FindCornerPairs(shot, box, true))
        boxes.push_back({pair.left.x, pair.left.y, pair.width});
    return boxes;
}

ScreenSteps::ScreenSteps(ScreenDriver& game, std::string name, std::chrono::seconds limit)
    : mGame(game), mName(std::move(name)), mLimit(limit)
{
}

bool ScreenSteps::WaitFor(const std::function<bool()>& shown, const std::string& step)
{
    const bool passed = ScreenDriver::WaitUntil([&] {
        shot = mGame.Capture();
        return shot.Valid() && shown();
    }, mLimit);
    mGame.KeepOnFailure(shot, mName + "-" + step, passed);
    EXPECT_TRUE(passed) << step << "\n" << mGame.LogText();
    // Where a slow machine spends its time.
    std::printf("%s: %.1f s after the start\n", step.c_str(), mGame.SecondsSinceStart());
    return passed;
}

bool AtRest::Still(const std::optional<std::array<int, 3>>& place)
{
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::milliseconds ran = mGame.ProgramProcessorTime();
    if (!place || place != mPlace) {
        mPlace = place;
        mSince = now;
        mRanBefore = ran;
        mSeen = place ? 1 : 0;
        return false;
    }
    ++mSeen;
    return mSeen >= 3 && now - mSince >= Scaled(std::chrono::milliseconds(300)) &&
           ran - mRanBefore >= ProgramRunMinimum;
}

bool AtRest::Still(const std::optional<Point>& place)
{
    return Still(place ? std::optional<std::array<int, 3>>({place->x, place->y, 0}) : std::nullopt);
}

std::optional<DialogBoxOnScreen> ScreenSteps::Settle(const ContentImage& box,
                                                     const std::function<bool(const DialogBoxOnScreen&)>& pick,
                                                     const std::string& step)
{
    mGame.MovePointer(ScreenDriver::ClientWidth - 10, ScreenDriver::ClientHeight - 10);
    std::optional<DialogBoxOnScreen> now;
    AtRest rest(mGame);
    WaitFor([&] {
        now.reset();
        for (const DialogBoxOnScreen& found : FindDialogBoxes(shot, box))
            if (pick(found))
                now = found;
        return rest.Still(now ? std::optional<std::array<int, 3>>({now->bottom, now->left, now->width}) : std::nullopt);
    }, step);
    return now;
}

std::optional<DialogBoxOnScreen> ScreenSteps::Settle(const ContentImage& box, int width, const std::string& step)
{
    return Settle(box, [width](const DialogBoxOnScreen& found) {
        return width >= 0 ? found.width == width : found.width != -width;
    }, step);
}

std::optional<DialogBoxTop> DialogOfWidth(const Screenshot& shot, const ContentImage& box, int width)
{
    for (const DialogBoxTop& found : FindDialogBoxTops(shot, box))
        if (width < 0 || std::abs(found.width - width) <= 4)
            return found;
    return std::nullopt;
}

std::optional<Rect> FooterOf(const Screenshot& shot, const ContentImage& box, const DialogBoxTop& dialog)
{
    const int cw = box.width / 3;
    const int ch = box.height / 3;
    const std::vector<Point> bottoms =
        FindImagePart(shot, box, Rect(0, box.height - ch, cw, ch),
                        Rect(dialog.left, dialog.top + ch, 1, shot.height - dialog.top - 2 * ch));
    if (bottoms.empty())
        return std::nullopt;
    return DialogBoxOnScreen{dialog.left, bottoms.front().y + ch, dialog.width}.StandardButton(-1);
}

bool ClickStageTipOk(const ScreenDriver& game, const Screenshot& shot)
{
    static const ContentImage box = ScreenDriver::LoadContentImage("images/dialog/dlg_dialogbox.png");
    const std::optional<DialogBoxTop> tip = DialogOfWidth(shot, box, 400);
    // The character choice is 400 wide at 200 too, but hangs from 60.
    if (!tip || std::abs(tip->left - 200) > 3 || std::abs(tip->top - 100) > 3)
        return false;
    const std::optional<Rect> ok = FooterOf(shot, box, *tip);
    return ok && game.ClickCentre(*ok);
}

void PlayWholeGameUnderXvfb(const std::function<void()>& body, const std::string& what, std::chrono::seconds limit)
{
    if constexpr (CurrentBuildKind() == BuildKind::ThreadSanitizer)
        GTEST_SKIP() << "a whole " << what << " is played in the other builds";
    if (!RequireProgram("xvfb-run"))
        return;
    XvfbOptions options;
    options.framebuffer = true;
    options.timeLimit = limit;
    RunUnderXvfb(body, options);
}

GameSession::GameSession(const std::string& name, std::chrono::seconds stepLimit)
    : mGame(name), mName(name), mSteps(mGame, name, stepLimit)
{
}

std::optional<DialogBoxTop> GameSession::Settle(const ContentImage& box, int width, int top, const std::string& step)
{
    mGame.MovePointer(ScreenDriver::ClientWidth - 10, ScreenDriver::ClientHeight - 10);
    std::optional<DialogBoxTop> now;
    AtRest rest(mGame);
    WaitFor([&] {
        now = DialogOfWidth(Shot(), box, width);
        return rest.Still(now ? std::optional<std::array<int, 3>>({now->top, now->left, now->width}) : std::nullopt) &&
               (top < 0 || now->top == top);
    }, step);
    if (!now)
        for (const DialogBoxTop& shown : FindDialogBoxTops(Shot(), box))
            ADD_FAILURE() << "a box at " << shown.left << ", " << shown.top << ", " << shown.width << " wide";
    return now;
}

bool GameSession::ReachMainMenu()
{
    return mGame.Start() && Kova::Test::ReachMainMenu(mGame, mSteps.shot, mName, mSteps.Limit());
}

void GameSession::ClickMode(int id, const std::string& picture)
{
    const ContentImage spot = ScreenDriver::LoadContentImage(picture);
    const Point at = MainMenu::ButtonPosition(id);
    mGame.Click(at.x + spot.width / 2, at.y + spot.height / 4);
    mGame.MovePointer(790, 590);
}

bool GameSession::ClickUntil(const Point& at, const std::function<bool()>& done, const std::string& step)
{
    return WaitFor([&] {
        if (done())
            return true;
        mGame.Click(at.x, at.y);
        return false;
    }, step);
}

namespace {

const ContentImage& ChallengeFrame()
{
    static const ContentImage frame = ScreenDriver::LoadContentImage("images/levelselect/ls_levelscreen.png");
    return frame;
}

} // namespace

bool GameSession::OpenChallenges()
{
    EXPECT_TRUE(ChallengeFrame().Valid());
    if (!ChallengeFrame().Valid() || !ReachMainMenu())
        return false;
    ClickMode(MainMenu::ChallengeId, "images/mainmenu/mm_challenge.png");
    return WaitFor([&] { return LevelScreenShown(Shot(), ChallengeFrame()); }, "challenges");
}

bool GameSession::ClickChallengeSlot(int slot, const std::string& step)
{
    // The screen takes clicks once it has come in.
    return WaitFor([&] {
        if (!LevelScreenShown(Shot(), ChallengeFrame()))
            return true;
        mGame.ClickCentre(LevelSlots::SlotRect(slot));
        return false;
    }, step);
}

bool GameSession::StartChallenge(int slot, const ContentImage& strip, const std::vector<RefPtr<Ball>>& pegs,
                                 const std::string& step)
{
    if (!ClickChallengeSlot(slot, step + "-slot"))
        return false;
    Screenshot shot;
    const bool choice = PlayThroughStageTipAndCharacterChoice(mGame, shot, std::chrono::seconds(240));
    mGame.KeepOnFailure(shot, mName + "-" + step + "-choice", choice);
    mGame.MovePointer(30, 300);
    return choice && WaitFor([&] { return PegsDrawn(Shot(), strip, pegs) >= 0.9; }, step);
}

bool GameSession::ShootUntilDialog(const ContentImage& box, int width, const std::vector<Point>& aims,
                                   std::chrono::seconds limit, const std::string& step)
{
    return ShootUntil([&](const Screenshot& shot) { return DialogOfWidth(shot, box, width).has_value(); }, aims,
                      limit, step);
}

bool GameSession::ShootUntil(const std::function<bool(const Screenshot&)>& done, const std::vector<Point>& aims,
                             std::chrono::seconds limit, const std::string& step, std::chrono::milliseconds gap)
{
    std::size_t next = 0;
    Screenshot shot;
    auto lastShot = std::chrono::steady_clock::now() - gap;
    const bool shown = ScreenDriver::WaitUntil([&] {
        shot = mGame.Capture();
        if (done(shot))
            return true;
        if (std::chrono::steady_clock::now() - lastShot < gap)
            return false;
        const Point aim = aims[next++ % aims.size()];
        mGame.MovePointer(aim.x, aim.y);
        mGame.Click(aim.x, aim.y);
        lastShot = std::chrono::steady_clock::now();
        return false;
    }, limit);
    mGame.KeepOnFailure(shot, step, shown);
    return shown;
}

bool MasterBadgeShown(const Screenshot& shot, const ContentImage& badge)
{
    return ScreenDriver::MatchImage(shot, badge, Rect(0, 0, badge.width, badge.height),
                                    MasterBadgeCentre.x - badge.width / 2, MasterBadgeCentre.y - badge.height / 2, 24,
                                    2) >= 0.8;
}

bool TrophyRoomShown(const Screenshot& shot, const ContentImage& frame)
{
    const int x = TrophyRoomContinue.x - 60 + TrophyRoom::ButtonFrameDx;
    const int y = TrophyRoom::ButtonY + TrophyRoom::ButtonFrameDy;
    return ScreenDriver::MatchImage(shot, frame, Rect(0, 0, -TrophyRoom::ButtonFrameDx - 2, frame.height), x, y, 16,
                                    0) >= 0.9;
}

void GameSession::Quit()
{
    ASSERT_TRUE(mGame.Close());
    EXPECT_EQ(mGame.WaitForExit(std::chrono::seconds(120)), 0) << mGame.LogText();
}

} // namespace Kova::Test
