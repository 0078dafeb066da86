#include "game/board/CharacterDialog.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/match/Match.h"
#include "game/content/GameHelpers.h"
#include "game/content/ResourceIds.h"
#include "game/content/ResourceTables.h"
#include "game/content/DialogIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraCheckbox.h"
#include "game/controls/GlimoraFactories.h"
#include "game/controls/SimpleButton.h"
#include "game/presentation/ImageOps.h"
#include "game/rules/BoardRules.h"
#include "game/rules/CharacterMgr.h"

#include <algorithm>
#include <cassert>

namespace Kova {

namespace CharacterLayout {

constexpr int SingleWidth = 400;
constexpr int DuelWidth = 520;
constexpr int SingleHeight = 520;
constexpr int DuelHeight = 565;
constexpr int SlotWidth = 61;
constexpr int SlotHeight = 62;
constexpr int SlotStepX = 71;
constexpr int SlotStepY = 72;
constexpr int GridLeft = 30;
constexpr int SecondGridFromRight = 160;
constexpr int SingleGridTop = 70;
constexpr int DuelGridTop = 105;
constexpr int RevealBlinkEnd = 50;
constexpr int RevealBlinkStep = 20;
constexpr int CoverHold = 20;
constexpr float FadeStep = 0.05f;
constexpr float FadeFloor = 0.25f;
constexpr int NameDialogWidth = 300;
constexpr std::array<const char*, 11> PowerNames = {"Super Guide", "Multiball",    "Pyramid",    "Space Blast",
                                                    "Flippers",    "Spooky Ball",  "Flower Power", "Lucky Spin",
                                                    "Fireball",    "Zen Ball",     "Electrobolt"};

// The difficulty a profile or a challenge keeps (-1 easy .. 2 master) as a radio box.
int OptionOfDifficulty(int difficulty)
{
    switch (difficulty) {
    case -1:
        return CharacterDialog::Easy;
    case 1:
        return CharacterDialog::Hard;
    case 2:
        return CharacterDialog::Master;
    default:
        return CharacterDialog::Normal;
    }
}

std::unique_ptr<MemoryImage> GreyedCopy(Image* source, bool desaturate)
{
    if (source == nullptr)
        return nullptr;
    auto copy = std::make_unique<MemoryImage>();
    copy->CreateBlank(source->width, source->height);
    copy->celRows = source->celRows;
    copy->celColumns = source->celColumns;
    {
        Graphics g(copy.get());
        g.DrawImage(source, 0, 0);
    }
    if (desaturate)
        DesaturateImage(copy.get());
    Graphics g(copy.get());
    g.SetColor(Color(0, 0, 0, 100));
    g.FillRect(0, 0, copy->width, copy->height);
    return copy;
}

Image* ImageOf(int id)
{
    return reinterpret_cast<Image*>(GetResourceById(id));
}

} // namespace CharacterLayout

using namespace CharacterLayout;

CharacterDialog::CharacterDialog(CharacterDialogBoard& board)
    : GlimoraDialog(CharacterDialogId, false, "Choose Character", "", "Play Now!", DialogButtonsFooter), mBoard(board)
{
    const BoardHost& host = board.GetHost();
    const BoardRules& rules = board.GetRules();
    mChainsShown = true;
    mDuel = rules.mPlayers.mDuel;
    mChallengeDuel = mDuel && board.GetMatchLevel().mGameMode == GameModeChallenge;
    if (mDuel && !mChallengeDuel)
        mDialogHeader = "Two Player Selection";
    mYesButton->mListener = this;
    if (Image* play = mDuel ? Res::IMAGE_DLG_PLAYBUTTON2 : Res::IMAGE_DLG_PLAYBUTTON1) {
        auto* button = static_cast<GlimoraButton*>(mYesButton.get());
        button->mComponentImage = play;
        const int h = play->height / 2;
        button->mNormalRect = Rect(0, 0, play->width, h);
        button->mOverRect = Rect(0, h, play->width, h);
        button->mDownRect = Rect(0, h, play->width, h);
        button->Resize(0, 0, play->width, h);
    }
    mOpenSlots = host.profile.GetOpenCharacterSlots();

    for (int p = 0; p < 2; ++p)
        for (int slot = 0; slot < SlotCount; ++slot) {
            auto button = CreateGlimoraButton(nullptr, p * SlotCount + slot, this, "Char " + std::to_string(slot));
            button->mShown = false;
            button->mClickSound = -1;
            button->SetDisabled(slot != RandomSlot && slot >= mOpenSlots);
            button->SetVisible(p == 0 || mDuel);
            AddChild(button.get());
            mSlots[static_cast<std::size_t>(p)][static_cast<std::size_t>(slot)] = std::move(button);
        }
    static constexpr std::array<const char*, 6> Labels = {"Play a Friend", "Play Computer", "Easy",
                                                          "Normal",        "Hard",          "Master"};
    for (int option = 0; option < 6; ++option) {
        auto box = CreateGlimoraRadioCheckbox(option, this, 0, Labels[static_cast<std::size_t>(option)]);
        box->SetVisible(mDuel);
        AddChild(box.get());
        mOptions[static_cast<std::size_t>(option)] = std::move(box);
    }
    for (int p = 0; p < 2; ++p) {
        auto button = CreateSimpleButton(NameButtonId + p, this, Res::IMAGE_DLG_EDITBUTTON, 0, 0);
        button->SetVisible(mDuel && !mChallengeDuel);
        AddChild(button.get());
        mNameButtons[static_cast<std::size_t>(p)] = std::move(button);
    }
    MakeGreyedCopies();

    // Pre-selection.
    const CharacterChoice choice = host.profile.GetCharacterChoice();
    if (mChallengeDuel && board.GetMatchLevel().mTrophy) {
        const TrophyOpponent* opponent = board.GetMatchLevel().mTrophy->GetLevelEntry(board.GetMatchLevel().mChallengeLevel);
        const auto level = static_cast<std::size_t>(board.GetMatchLevel().mChallengeLevel);
        const bool fixed = level < board.GetMatchLevel().mTrophy->mCharacters.size() && board.GetMatchLevel().mTrophy->mCharacters[level] >= 0;
        const int first = fixed ? SlotOfCharacter(board.GetMatchLevel().mTrophy->mCharacters[level]) : SlotOfCharacter(choice.characters[0]);
        const int second = opponent != nullptr ? SlotOfCharacter(opponent->mCharacter) : 0;
        mNames = {host.profile.GetProfileName(), "Computer"};
        mOptions[PlayComputer]->mChecked = true;
        mOptions[static_cast<std::size_t>(OptionOfDifficulty(opponent != nullptr ? opponent->mDifficulty : 0))]
            ->mChecked = true;
        for (auto& box : mOptions)
            box->SetDisabled(true);
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (fixed && slot != first)
                GetSlotButton(0, slot)->SetDisabled(true);
            if (slot != second)
                GetSlotButton(1, slot)->SetDisabled(true);
        }
        SelectSlot(0, first);
        SelectSlot(1, second);
    } else if (host.profile.HasProfile()) {
        mOptions[choice.againstComputer ? PlayComputer : PlayFriend]->mChecked = true;
        mOptions[static_cast<std::size_t>(OptionOfDifficulty(choice.difficulty))]->mChecked = true;
        if (mBoard.IsCharacterForced() && mBoard.GetMatchLevel().mTrophy) {
            // A challenge that fixes the character leaves the others shut.
            const auto level = static_cast<std::size_t>(mBoard.GetMatchLevel().mChallengeLevel);
            const int fixedSlot = level < mBoard.GetMatchLevel().mTrophy->mCharacters.size()
                                      ? SlotOfCharacter(mBoard.GetMatchLevel().mTrophy->mCharacters[level])
                                      : 0;
            for (int slot = 0; slot < SlotCount; ++slot)
                if (slot != fixedSlot)
                    GetSlotButton(0, slot)->SetDisabled(true);
        }
        for (int p = 0; p < 2; ++p) {
            const int slot = SlotOfCharacter(choice.characters[static_cast<std::size_t>(p)]);
            SelectSlot(p, IsSlotAvailable(p, slot) ? slot : 0);
        }
        mNames[0] = choice.firstName.empty() ? host.profile.GetProfileName() : choice.firstName;
        mNames[1] = choice.secondName.empty() || choice.secondName == "Player2" ? "Player 2" : choice.secondName;
    }
    mChanged = false;
    FollowComputerOption();
    const int width = mDuel ? DuelWidth : SingleWidth;
    Resize(0, 0, width, GetPreferredHeight(width));
}

CharacterDialog::~CharacterDialog()
{
    for (auto& grid : mSlots)
        for (auto& button : grid)
            RemoveChild(button.get());
    for (auto& box : mOptions)
        RemoveChild(box.get());
    for (auto& button : mNameButtons)
        RemoveChild(button.get());
}

void CharacterDialog::MakeGreyedCopies()
{
    mGreyCharacters = GreyedCopy(Res::IMAGE_CHR_CHARACTERS, mDuel);
    mGreyShadows = GreyedCopy(Res::IMAGE_CHR_CHARACTERSHADOWS, mDuel);
    mGreyRandom = GreyedCopy(Res::IMAGE_DLG_RANDOM, mDuel);
}

int CharacterDialog::SlotOfCharacter(int character) const
{
    if (character == RandomSlot)
        return RandomSlot;
    for (int slot = 0; slot < RandomSlot; ++slot)
        if (GetCharacterOrder(slot) == character)
            return slot;
    return 0;
}

GlimoraButton* CharacterDialog::GetSlotButton(int player, int slot) const
{
    assert(player >= 0 && player < 2 && slot >= 0 && slot < SlotCount);
    return mSlots[static_cast<std::size_t>(player)][static_cast<std::size_t>(slot)].get();
}

bool CharacterDialog::IsSlotDisabled(int player, int slot) const
{
    return GetSlotButton(player, slot)->mDisabled;
}

bool CharacterDialog::IsSlotAvailable(int player, int slot) const
{
    return slot >= 0 && slot < SlotCount && !IsSlotDisabled(player, slot);
}

bool CharacterDialog::IsRandomChosen(int player) const
{
    return GetTickedSlot(player) == RandomSlot;
}

void CharacterDialog::SelectSlot(int player, int slot)
{
    assert(slot >= 0 && slot < SlotCount);
    mChanged = true;
    mTicked[static_cast<std::size_t>(player)] = slot;
    if (player == 0 && slot <= 10 && (!mDuel || mChallengeDuel))
        if (CharacterMgr* characters = mBoard.GetHost().levels.GetCharacterMgr())
            characters->SelectCharacter(GetCharacterOrder(slot), 0);
    MarkDirty();
}

int CharacterDialog::GetTickedDifficulty() const
{
    if (mOptions[Easy]->mChecked)
        return -1;
    if (mOptions[Hard]->mChecked)
        return 1;
    if (mOptions[Master]->mChecked)
        return 2;
    return 0;
}

void CharacterDialog::Commit()
{
    assert(mTicked[0] >= 0 && mTicked[1] >= 0);
    const BoardHost& host = mBoard.GetHost();
    CharacterChoice choice = host.profile.GetCharacterChoice();
    const auto characterOf = [](int slot) { return slot == RandomSlot ? RandomSlot : GetCharacterOrder(slot); };
    choice.characters[0] = characterOf(mTicked[0]);
    const bool duel = mDuel && !mChallengeDuel;
    if (duel) {
        choice.characters[1] = characterOf(mTicked[1]);
        choice.againstComputer = mOptions[PlayComputer]->mChecked;
        choice.difficulty = GetTickedDifficulty();
        choice.firstName = mNames[0] == host.profile.GetProfileName() ? std::string() : mNames[0];
        choice.secondName = mNames[1].empty() || mNames[1] == "Player 2" ? "Player2" : mNames[1];
    }
    host.profile.StoreCharacterChoice(choice, duel);
    mBoard.ChoosePlayers(mChanged || mTicked[0] == RandomSlot);
}

void CharacterDialog::FollowComputerOption()
{
    const bool computer = mOptions[PlayComputer]->mChecked;
    for (int option = Easy; option <= Master; ++option)
        mOptions[static_cast<std::size_t>(option)]->SetVisible(mDuel && computer);
}

void CharacterDialog::CheckboxToggled(int id, bool checked)
{
    if (!checked)
        return;
    if (id == PlayFriend || id == PlayComputer) {
        mOptions[id == PlayFriend ? PlayComputer : PlayFriend]->mChecked = false;
        FollowComputerOption();
    } else {
        for (int option = Easy; option <= Master; ++option)
            if (option != id)
                mOptions[static_cast<std::size_t>(option)]->mChecked = false;
    }
    MarkDirty();
}

void CharacterDialog::ButtonPressedWithClicks(int id, int clickCount)
{
    if (id < 0 || id >= 2 * SlotCount || IsSliding() || mRevealCounter != 0)
        return;
    const int player = id / SlotCount;
    const int slot = id % SlotCount;
    if (!IsSlotAvailable(player, slot))
        return;
    SelectSlot(player, slot);
    if (AppInstance != nullptr)
        AppInstance->PlaySound(slot == RandomSlot ? Res::SOUND_LEVELDONE
                                                  : static_cast<int>(GetResourceById(SOUND_POWERUP_GUIDE + GetCharacterOrder(slot))));
    if (clickCount == 2 && (!mDuel || mChallengeDuel))
        ButtonClicked(YesButtonId);
}

void CharacterDialog::ButtonClicked(int id)
{
    if (id == NameButtonId || id == NameButtonId + 1) {
        const int player = id - NameButtonId;
        mNamingPlayer = player;
        const int x = std::clamp(mX + (player == 0 ? 20 : 385), 10, 800 - NameDialogWidth - 10);
        mBoard.GetHost().screens.OpenNameDialog(PlayerNameDialogId, mNames[static_cast<std::size_t>(player)], x,
                                                mY + 50, NameDialogWidth, this);
        return;
    }
    if (id != YesButtonId || IsSliding() || mRevealCounter > 0)
        return;
    if (mRevealCounter == 0) {
        Commit();
        const BoardRules& rules = mBoard.GetRules();
        if (mDuel && rules.GetFlow().mState == RulesWaitForDialogs && (IsRandomChosen(0) || IsRandomChosen(1))) {
            // Show what the rules drew, then blink it before the start.
            for (int p = 0; p < 2; ++p)
                if (IsRandomChosen(p))
                    mTicked[static_cast<std::size_t>(p)] = SlotOfCharacter(rules.mPlayers.mCharacters[static_cast<std::size_t>(p)]);
            mRevealCounter = 1;
            return;
        }
    }
    GlimoraDialog::ButtonClicked(id);
    mBoard.SetTitleCardAlpha(1.0f);
    mBoard.AnswerCharacterDialog();
}

void CharacterDialog::DialogButtonClicked(int dialogId, int buttonId)
{
    if (dialogId != PlayerNameDialogId)
        return;
    const BoardHost& host = mBoard.GetHost();
    if (buttonId == YesButtonId && mNamingPlayer >= 0) {
        const std::string text = host.screens.GetNameDialogText(PlayerNameDialogId);
        const auto player = static_cast<std::size_t>(mNamingPlayer);
        mNames[player] = !text.empty() ? text : (mNamingPlayer == 1 ? "Player 2" : host.profile.GetProfileName());
        PlaceNames();
    }
    mNamingPlayer = -1;
    host.screens.DismissDialog(PlayerNameDialogId);
}

void CharacterDialog::PlaceNames()
{
    Font* font = Res::FONT_OVERLOAD16OUTLINE;
    for (int p = 0; p < 2; ++p) {
        const auto slot = static_cast<std::size_t>(p);
        const int width = font != nullptr ? font->StringWidth(mNames[slot]) : 0;
        mNameX[slot] = (p == 0 ? 90 : 425) - width / 2;
        SimpleButton* button = mNameButtons[slot].get();
        const int x = std::min(mNameX[slot] + width, mWidth - 50);
        button->Resize(x, 60, button->mWidth, button->mHeight);
    }
}

Rect CharacterDialog::SlotRect(int player, int slot) const
{
    const int left = player == 0 ? GridLeft : mWidth - SecondGridFromRight;
    const int top = mDuel ? DuelGridTop : SingleGridTop;
    return Rect(left + (slot % 2) * SlotStepX, top + (slot / 2) * SlotStepY, SlotWidth, SlotHeight);
}

void CharacterDialog::Resize(int x, int y, int width, int height)
{
    GlimoraDialog::Resize(x, y, width, height);
    for (int p = 0; p < 2; ++p)
        for (int slot = 0; slot < SlotCount; ++slot) {
            const Rect r = SlotRect(p, slot);
            GetSlotButton(p, slot)->Resize(r.x, r.y, r.width, r.height);
        }
    GlimoraCheckbox* friendBox = mOptions[PlayFriend].get();
    friendBox->Resize(175, 110, 170, friendBox->mHeight);
    LayoutWidget(0x2203, friendBox, mOptions[PlayComputer].get(), 0, 0, 0, 0);
    LayoutWidget(0x1240, mOptions[PlayComputer].get(), mOptions[Easy].get(), 20, 5, 130, 0);
    for (int option = Normal; option <= Master; ++option)
        LayoutWidget(0x1203, mOptions[static_cast<std::size_t>(option - 1)].get(),
                     mOptions[static_cast<std::size_t>(option)].get(), 0, 0, 0, 0);
    DialogButton* play = mYesButton.get();
    // The dialog's own layout stretched it over the row: back to one cel of its image.
    const int playWidth = play->mComponentImage != nullptr ? play->mComponentImage->width : play->mWidth;
    const int playHeight = play->mComponentImage != nullptr ? play->mComponentImage->height / 2 : play->mHeight;
    if (mDuel)
        play->Resize(x + 204, y + height - 90, playWidth, playHeight);
    else
        play->Resize(x + 217, y + height - 61, playWidth, playHeight);
    PlaceNames();
}

int CharacterDialog::GetPreferredHeight(int /*width*/)
{
    return mDuel ? DuelHeight : SingleHeight;
}

void CharacterDialog::UpdateCover(int player)
{
    const auto p = static_cast<std::size_t>(player);
    const Rect first = SlotRect(player, 0);
    const Rect last = SlotRect(player, 9);
    Rect area(first.x, first.y, last.x + last.width - first.x, last.y + last.height - first.y);
    Rect random = SlotRect(player, 10);
    random.y -= 10;
    bool over = false;
    if (mWidgetManager != nullptr) {
        const int mx = mWidgetManager->mLastMouseX - mX;
        const int my = mWidgetManager->mLastMouseY - mY;
        over = area.Contains(mx, my) || random.Contains(mx, my);
    }
    if (over) {
        mCover[p] -= 0.2f;
        mCoverHold[p] = CoverHold;
    } else if (mCoverHold[p] > 0) {
        --mCoverHold[p];
    } else {
        mCover[p] += 0.1f;
    }
    mCover[p] = std::clamp(mCover[p], 0.0f, 1.0f);
}

void CharacterDialog::Update()
{
    GlimoraDialog::Update();
    const bool accelerated = AppInstance != nullptr && AppInstance->Is3DAccelerated();
    if (mDragging && accelerated)
        mFadeAlpha = std::max(mFadeAlpha - FadeStep, FadeFloor);
    else
        mFadeAlpha = std::min(mFadeAlpha + FadeStep, 1.0f);
    mBoard.SetTitleCardAlpha(mFadeAlpha);
    if (mDuel)
        for (int p = 0; p < 2; ++p)
            UpdateCover(p);
    if (mRevealCounter <= 0)
        return;
    ++mRevealCounter;
    if (mRevealCounter < RevealBlinkEnd && mRevealCounter % RevealBlinkStep == 0) {
        const bool hide = (mRevealCounter / RevealBlinkStep) % 2 == 1;
        const BoardRules& rules = mBoard.GetRules();
        const CharacterChoice choice = mBoard.GetHost().profile.GetCharacterChoice();
        for (int p = 0; p < 2; ++p) {
            const auto slot = static_cast<std::size_t>(p);
            if (choice.characters[slot] != RandomSlot)
                continue;
            mTicked[slot] = hide ? -1 : SlotOfCharacter(rules.mPlayers.mCharacters[slot]);
        }
        MarkDirty();
    }
    if (mRevealCounter >= RevealEnd) {
        mRevealCounter = -1;
        ButtonClicked(YesButtonId);
    }
}

void CharacterDialog::DrawTree(WidgetFlagState& state, Graphics& g)
{
    if (mFadeAlpha >= 1.0f) {
        GlimoraDialog::DrawTree(state, g);
        return;
    }
    g.PushState();
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, static_cast<int>(mFadeAlpha * 255)));
    GlimoraDialog::DrawTree(state, g);
    g.PopState();
}

void CharacterDialog::DrawGrid(Graphics& g, int player)
{
    const int fade = static_cast<int>(mFadeAlpha * 255);
    const auto p = static_cast<std::size_t>(player);
    // The frames go under the portraits, so that a frame's filled centre hides none.
    for (int slot = 0; slot < SlotCount; ++slot) {
        const Rect r = SlotRect(player, slot);
        const bool ticked = mTicked[p] == slot;
        g.DrawNineGrid(ticked ? Res::IMAGE_DLG_SELECTORFRAME : Res::IMAGE_DLG_BLUEFRAME,
                       Rect(r.x - 8, r.y - 8, r.width + 14, r.height + 14));
    }
    for (int slot = 0; slot < SlotCount; ++slot) {
        GlimoraButton* button = GetSlotButton(player, slot);
        if (!button->mVisible)
            continue;
        const Rect r = SlotRect(player, slot);
        const bool ticked = mTicked[p] == slot;
        const bool lit = button->mIsOver || ticked;
        const float hover = static_cast<float>(button->mOverAlpha);
        g.PushState();
        g.ClipRect(r.x, r.y, r.width, r.height);
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, fade));
        if (slot == RandomSlot) {
            g.DrawImage(lit ? Res::IMAGE_DLG_RANDOM : mGreyRandom.get(), r.x, r.y);
            if (!ticked && hover > 0 && hover < 1) {
                g.SetColor(Color(255, 255, 255, static_cast<int>(hover * 255 * mFadeAlpha)));
                g.DrawImage(Res::IMAGE_DLG_RANDOM, r.x, r.y);
            }
        } else {
            const int cel = GetCharacterOrder(slot);
            Image* full = Res::IMAGE_CHR_CHARACTERS;
            Image* grey = button->mDisabled ? static_cast<Image*>(mGreyShadows.get())
                                            : static_cast<Image*>(mGreyCharacters.get());
            Image* shown = lit ? full : grey;
            if (shown != nullptr)
                g.DrawImageMirrorSrc(shown, r.x, r.y, shown->GetCelRect(cel), player == 1);
            if (!lit && hover > 0 && hover < 1 && full != nullptr) {
                g.SetColor(Color(255, 255, 255, static_cast<int>(hover * 255 * mFadeAlpha)));
                g.DrawImageMirrorSrc(full, r.x, r.y, full->GetCelRect(cel), player == 1);
            }
            if (button->mDisabled) {
                g.SetColor(Color(255, 255, 255, static_cast<int>(60 * mFadeAlpha)));
                g.DrawImage(Res::IMAGE_LS_LOCK_SMALL, r.x, r.y);
            }
            const int cover = static_cast<int>(mCover[p] * 255 * mFadeAlpha);
            if (mDuel && IsRandomChosen(player) && cover > 0 && Res::IMAGE_DLG_QUESTIONMARK != nullptr) {
                Image* mark = Res::IMAGE_DLG_QUESTIONMARK;
                g.SetColor(Color(255, 255, 255, cover));
                g.DrawImage(mark, r.x + (r.width - mark->width) / 2, r.y + (r.height - mark->height) / 2);
            }
        }
        g.PopState();
    }
}

void CharacterDialog::DrawInfoPanel(Graphics& g)
{
    const int slot = mTicked[0];
    if (slot < 0)
        return;
    const bool random = slot == RandomSlot;
    const int character = random ? -1 : GetCharacterOrder(slot);
    Image* reference = ImageOf(IMAGE_CHR_CHARACTER1);
    const int portraitWidth = reference != nullptr ? reference->width : 0;
    int portraitHeight = reference != nullptr ? reference->height : 0;
    if (random && Res::IMAGE_LS_RANDOMLEVEL != nullptr)
        portraitHeight = Res::IMAGE_LS_RANDOMLEVEL->GetCelRect(0).height;
    const Rect box(172, 72, portraitWidth + 16, portraitHeight + 16);
    g.DrawNineGrid(Res::IMAGE_DLG_SELECTORFRAME, box);
    g.PushState();
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, static_cast<int>(mFadeAlpha * 255)));
    if (random) {
        if (Image* picture = Res::IMAGE_LS_RANDOMLEVEL) {
            const Rect cel = picture->GetCelRect(0);
            const int cut = std::min(cel.width, portraitWidth);
            g.DrawImageSrc(picture, 180, 80, Rect(cel.x + (cel.width - cut) / 2, cel.y, cut, cel.height));
        }
    } else if (Image* portrait = ImageOf(IMAGE_CHR_CHARACTER1 + character)) {
        g.DrawImage(portrait, 180, 80);
    }
    g.PopState();
    CharacterMgr* characters = mBoard.GetHost().levels.GetCharacterMgr();
    g.SetColor(Color(255, 255, 255, static_cast<int>(mFadeAlpha * 255)));
    g.SetFont(Res::FONT_OVERLOAD16OUTLINE);
    const std::string name = random ? "Random" : (characters != nullptr ? characters->GetCharacterName(character) : "");
    const int nameY = box.y + box.height + 97;
    g.DrawString(name, box.x + (box.width - g.StringWidth(name)) / 2, nameY);
    g.SetFont(Res::FONT_OVERLOAD12OUTLINE);
    if (!random && character >= 0 && character < static_cast<int>(PowerNames.size())) {
        const std::string power = PowerNames[static_cast<std::size_t>(character)];
        g.DrawString(power, box.x + (box.width - g.StringWidth(power)) / 2, nameY + 10);
    }
    const std::string description =
        random ? "Choose a random character." : (characters != nullptr ? characters->GetCharacterDesc(character) : "");
    g.DrawWrappedText(description, Rect(182, 330, portraitWidth - 4, 200));
}

void CharacterDialog::Draw(Graphics& g)
{
    GlimoraDialog::Draw(g);
    DrawGrid(g, 0);
    if (mDuel)
        DrawGrid(g, 1);
    if (!mDuel) {
        DrawInfoPanel(g);
        if (Image* widget = Res::IMAGE_DLG_PLAYWIDGET1)
            g.DrawImage(widget, 185, mHeight - 6 - widget->height);
        return;
    }
    if (mOptions[PlayComputer]->mChecked && Res::IMAGE_DLG_LJOINT != nullptr) {
        const GlimoraCheckbox* computer = mOptions[PlayComputer].get();
        Image* joint = Res::IMAGE_DLG_LJOINT;
        int y = computer->mY + computer->mHeight - 15;
        for (int i = 0; i < 3; ++i, y += joint->height - 15)
            g.DrawImage(joint, computer->mX + 8, y);
    }
    if (mBoard.GetHost().profile.HasProfile()) {
        g.SetFont(Res::FONT_OVERLOAD16OUTLINE);
        g.SetColor(Color(255, 255, 255, static_cast<int>(mFadeAlpha * 255)));
        for (int p = 0; p < 2; ++p)
            g.DrawString(mNames[static_cast<std::size_t>(p)], mNameX[static_cast<std::size_t>(p)],
                         mNameButtons[static_cast<std::size_t>(p)]->mY + 40);
    }
    if (Image* widget = Res::IMAGE_DLG_PLAYWIDGET2)
        g.DrawImage(widget, 172, mHeight - 6 - widget->height);
}

} // namespace Kova
