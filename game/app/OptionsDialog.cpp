#include "game/app/OptionsDialog.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/DisplayProbe.h"
#include "game/app/OrbwrightApp.h"
#include "game/board/Board.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraCheckbox.h"
#include "game/controls/GlimoraFactories.h"
#include "game/controls/GlimoraSlider.h"
#include "game/players/GameMode.h"
#include "game/players/PlayerInfo.h"

#include <cassert>

namespace Kova {

namespace {

constexpr int BaseExtraHeight = 220;
constexpr int MainMenuExtraHeight = 252;
constexpr int ButtonRowHeight = 32;
constexpr int SliderLeft = 190;
constexpr int SliderTop = -10;
constexpr int SliderHeight = 36;
constexpr int FooterInset = 32;
constexpr int PlateX = 36;
constexpr int PlateWidth = 370;
constexpr int PlateBottomGap = 6;
// The stage of adventure that must be finished before the masters can be watched.
constexpr int DemoUnlockStage = 2;

constexpr const char* NoWindowText = "Windowed mode is only available if your desktop is running in either 16 bit or "
                                     "32 bit color mode, which it is not.";
constexpr const char* NotSupportedText =
    "Hardware Acceleration cannot be enabled on this computer.\nYour video card does not meet the minimum "
    "requirements for this game.";
constexpr const char* WarningText = "Your video card may not fully support this feature.\nIf you experience slower "
                                    "performance, please disable Hardware Acceleration.";
constexpr const char* DemoLockedText =
    "^FFFF00^DEMO MODE LOCKED!^oldclr^\nThis mode shows how the Masters play.\n\n^FFFF00^To Unlock:^oldclr^\n"
    "Finish Stage 2 of Adventure Mode!";

std::unique_ptr<GlimoraSlider> MakeSlider(int id, SliderListener* listener, const std::string& label, double value)
{
    auto slider = std::make_unique<GlimoraSlider>(id, listener);
    slider->mLabel = label;
    slider->SetValue(value);
    return slider;
}

std::unique_ptr<GlimoraCheckbox> MakeBox(int id, CheckboxListener* listener, const std::string& label, bool ticked)
{
    auto box = CreateGlimoraCheckbox(id, listener, 0, label);
    assert(box != nullptr);
    box->SetChecked(ticked, false);
    return box;
}

} // namespace

OptionsDialog::OptionsDialog(OrbwrightApp& app, bool inGame)
    : GlimoraDialog(OptionsDialogId, true, inGame ? "MENU" : "OPTIONS", "", inGame ? "Back To Game" : "Done",
                    ButtonsFooter),
      mApp(app), mInGame(inGame)
{
    mChainsShown = true;
    // The footer button in the play-button look: normal above, lit below.
    if (auto* footer = dynamic_cast<GlimoraButton*>(mYesButton.get()); footer != nullptr) {
        if (Image* play = Res::IMAGE_DLG_PLAYBUTTON1; play != nullptr) {
            const int w = play->GetWidth();
            const int half = play->GetHeight() / 2;
            footer->mComponentImage = play;
            footer->mNormalRect = Rect(0, 0, w, half);
            footer->mOverRect = Rect(0, half, w, half);
            footer->mDownRect = Rect(0, half, w, half);
            mButtonHeight = half;
        }
    }

    const PlayerInfo* profile = mApp.GetProfile();
    mMusicSlider = MakeSlider(MusicSlider, this, "Music Volume", mApp.GetMusicVolume());
    mSoundSlider = MakeSlider(SoundSlider, this, "Sound Effects", mApp.GetSfxVolume());
    mFeverSlider = MakeSlider(FeverSlider, this, "Fever Volume", mApp.Music().GetFeverVolume());
    mFullscreenBox = MakeBox(FullscreenBox, this, "Fullscreen", !mApp.screen.windowed);
    mCustomCursorsBox = MakeBox(CustomCursorsBox, this, "Custom Cursors", mApp.cursors.customCursors);
    mAccelerationBox = MakeBox(AccelerationBox, this, "3D Acceleration", mApp.Is3DAccelerated());
    mColorBlindBox = MakeBox(ColorBlindBox, this, "Colorblind Mode", profile != nullptr && profile->IsColorBlind());

    const int mode = mApp.GetGameMode();
    const bool watching = mode == GameModeReplayBrowsing || mode == GameModeDemonstration;
    const Board* board = mApp.GetBoard();
    std::string restartLabel = "New Level";
    if (inGame && mode == GameModeChallenge)
        restartLabel = "Restart Challenge";
    else if (mode == GameModeAdventure)
        restartLabel = board != nullptr && board->GetRules().GetFlow().mState == RulesLevelOver &&
                               board->GetRules().HasPlayerWon()
                           ? "Next Level"
                           : "Restart Level";
    mHelpButton = CreateGlimoraButton(nullptr, HelpButton, this, "Help");
    mDemoButton = CreateGlimoraButton(nullptr, DemoButton, this, "Demo");
    mMainMenuButton = CreateGlimoraButton(nullptr, MainMenuButton, this, "Main Menu");
    mRestartButton = CreateGlimoraButton(nullptr, RestartButton, this, restartLabel);
    mNewChallengeButton = CreateGlimoraButton(nullptr, NewChallengeButton, this, "New Challenge");

    for (int i = MusicSlider; i <= ColorBlindBox; ++i)
        mShown[static_cast<std::size_t>(i)] = true;
    mShown[HelpButton] = !(inGame && watching);
    mShown[DemoButton] = !inGame && profile != nullptr;
    mShown[MainMenuButton] = inGame;
    mShown[RestartButton] = inGame && !watching && (IsChallenge() || !IsRestartIdle());
    mShown[NewChallengeButton] = inGame && IsChallenge();
    for (int i = 0; i < ControlCount; ++i)
        ControlAt(static_cast<Control>(i))->SetVisible(mShown[static_cast<std::size_t>(i)]);
}

OptionsDialog::~OptionsDialog()
{
    // The controls live in the root beside the dialog.
    for (int i = 0; i < ControlCount; ++i) {
        Widget* control = ControlAt(static_cast<Control>(i));
        if (control->mWidgetManager != nullptr)
            control->mWidgetManager->RemoveChild(control);
    }
}

Widget* OptionsDialog::ControlAt(Control control) const
{
    switch (control) {
    case MusicSlider: return mMusicSlider.get();
    case SoundSlider: return mSoundSlider.get();
    case FeverSlider: return mFeverSlider.get();
    case FullscreenBox: return mFullscreenBox.get();
    case CustomCursorsBox: return mCustomCursorsBox.get();
    case AccelerationBox: return mAccelerationBox.get();
    case ColorBlindBox: return mColorBlindBox.get();
    case HelpButton: return mHelpButton.get();
    case DemoButton: return mDemoButton.get();
    case MainMenuButton: return mMainMenuButton.get();
    case RestartButton: return mRestartButton.get();
    case NewChallengeButton: return mNewChallengeButton.get();
    }
    assert(false && "not a control of the options dialog");
    return nullptr;
}

GlimoraCheckbox* OptionsDialog::Box(Control box) const
{
    auto* found = dynamic_cast<GlimoraCheckbox*>(ControlAt(box));
    assert(found != nullptr);
    return found;
}

bool OptionsDialog::IsShown(Control control) const { return mShown.at(static_cast<std::size_t>(control)); }

const Widget* OptionsDialog::GetControl(Control control) const { return ControlAt(control); }

bool OptionsDialog::IsTicked(Control box) const { return Box(box)->IsChecked(); }

void OptionsDialog::ShowFullscreen(bool fullscreen) { mFullscreenBox->SetChecked(fullscreen, false); }

bool OptionsDialog::IsChallenge() const { return mApp.GetGameMode() == GameModeChallenge; }

bool OptionsDialog::IsRestartIdle() const
{
    const Board* board = mApp.GetBoard();
    if (board == nullptr || board->mMatch.GetDialogs().endLevelShown)
        return true;
    const BoardRules& rules = board->GetRules();
    return rules.GetFlow().mState == RulesLevelOver && rules.HasPlayerWon();
}

// ---- Listeners ----------------------------------------------------------------------------------

void OptionsDialog::SliderValueChanged(int id, double value)
{
    if (IsSliding())
        return;
    switch (id) {
    case MusicSlider:
        mApp.SetMusicVolume(value);
        break;
    case SoundSlider:
        mApp.SetSfxVolume(value);
        // A sample of the new volume once the thumb is let go, not on every move.
        if (!mSoundSlider->mDragging)
            mApp.PlaySound(Res::SOUND_BUTTON1);
        break;
    case FeverSlider:
        mApp.Music().SetFeverVolume(value);
        break;
    default:
        break;
    }
}

void OptionsDialog::CheckboxToggled(int id, bool checked)
{
    if (IsSliding()) {
        Box(static_cast<Control>(id))->SetChecked(!checked, false);
        return;
    }
    const DisplayProbe& probe = mApp.GetDisplayProbe();
    if (id == FullscreenBox && !checked && !probe.AllowsWindow()) {
        mFullscreenBox->SetChecked(true, false);
        mApp.DoGlimoraMessageDialog(ButtonsFooter, "OK", NoWindowText, NoWindowNoteId, "No Windowed Mode");
    } else if (id == AccelerationBox && checked) {
        if (!probe.Is3DSupported()) {
            mAccelerationBox->SetChecked(false, false);
            mApp.DoGlimoraMessageDialog(ButtonsFooter, "OK", NotSupportedText, AccelerationNoteId, "Not Supported");
        } else if (!probe.Is3DRecommended()) {
            mApp.DoGlimoraMessageDialog(ButtonsFooter, "OK", WarningText, AccelerationNoteId, "Warning");
        }
    }
}

void OptionsDialog::ButtonClicked(int id)
{
    if (IsSliding())
        return;
    if (id == YesButtonId || id == NoButtonId) {
        GlimoraDialog::ButtonClicked(id);
        return;
    }
    const Board* board = mApp.GetBoard();
    switch (id) {
    case HelpButton:
        mApp.ShowHelpScreen(1);
        if (board == nullptr)
            CloseAsDone();
        break;
    case DemoButton:
        StartDemo();
        break;
    case MainMenuButton:
        mApp.ConfirmLeaveGame();
        break;
    case RestartButton:
        if (IsRestartIdle())
            CloseAsDone();
        else
            mApp.ConfirmRestart(0);
        break;
    case NewChallengeButton:
        if (board == nullptr || board->mMatch.GetDialogs().endLevelShown)
            mApp.NewChallengeChosen(true);
        else
            mApp.ConfirmNewChallenge();
        break;
    default:
        break;
    }
}

void OptionsDialog::CloseAsDone() { mApp.DialogButtonClicked(mId, YesButtonId); }

void OptionsDialog::StartDemo()
{
    const PlayerInfo* profile = mApp.GetProfile();
    if (profile != nullptr && profile->mFurthestStage < DemoUnlockStage) {
        if (GlimoraDialog* locked =
                mApp.DoGlimoraMessageDialog(ButtonsFooter, "Ok", DemoLockedText, MessageDialogId, "Locked"))
            locked->mChainsShown = true;
        return;
    }
    mApp.SetGameMode(GameModeDemonstration);
    CloseAsDone();
    mApp.StartBoard(true);
}

// ---- Layout and drawing -------------------------------------------------------------------------

int OptionsDialog::GetPreferredHeight(int width)
{
    int extra = IsShown(MainMenuButton) ? MainMenuExtraHeight : BaseExtraHeight;
    if (IsShown(DemoButton))
        extra += ButtonRowHeight;
    if (IsShown(HelpButton))
        extra += ButtonRowHeight;
    if (mInGame && IsChallenge())
        extra += ButtonRowHeight;
    return GlimoraDialog::GetPreferredHeight(width) + extra;
}

void OptionsDialog::Resize(int x, int y, int width, int height)
{
    GlimoraDialog::Resize(x, y, width, height);
    // Dialog's constructor lays out before the controls exist.
    if (!mMusicSlider)
        return;
    const int sliderWidth = (Res::IMAGE_DLG_SLIDERHILIGHT != nullptr ? Res::IMAGE_DLG_SLIDERHILIGHT->GetWidth() : 0) + 10;
    mMusicSlider->Resize(GetContentLeft() + SliderLeft, GetContentTop() + SliderTop, sliderWidth, SliderHeight);
    constexpr int Below = LayoutLeftEdges | LayoutBelowRef | LayoutWidthOfRef | LayoutHeightOfRef;
    constexpr int BelowSameWidth = LayoutLeftEdges | LayoutBelowRef | LayoutWidthOfRef;
    constexpr int Beside = LayoutTopEdges | LayoutRightOfRef | LayoutWidthOfRef | LayoutHeightOfRef;
    constexpr int BesideSameWidth = LayoutTopEdges | LayoutRightOfRef | LayoutWidthOfRef;
    constexpr int Above = LayoutLeftEdges | LayoutAboveRef | LayoutWidthOfRef | LayoutHeightOfRef;
    constexpr int AboveHalf = LayoutLeftEdges | LayoutAboveRef | LayoutWidth;
    LayoutWidget(Below, mMusicSlider.get(), mFeverSlider.get(), 0, 0, 0, 0);
    LayoutWidget(Below, mFeverSlider.get(), mSoundSlider.get(), 0, 0, 0, 0);
    LayoutWidget(LayoutX | LayoutWidth | LayoutBelowRef, mSoundSlider.get(), mFullscreenBox.get(), GetContentLeft(), 8,
                 182, 0);
    LayoutWidget(BelowSameWidth, mFullscreenBox.get(), mCustomCursorsBox.get(), 0, 0, 0, 0);
    LayoutWidget(BesideSameWidth, mFullscreenBox.get(), mAccelerationBox.get(), 5, 0, 0, 0);
    LayoutWidget(BelowSameWidth, mAccelerationBox.get(), mColorBlindBox.get(), 0, 0, 0, 0);

    const Widget* footer = mYesButton.get();
    const int halfWidth = GetContentWidth() / 2 - 2;
    if (mInGame) {
        LayoutWidget(Above, footer, mMainMenuButton.get(), 0, -30, 0, 0);
        if (IsChallenge()) {
            LayoutWidget(Above, mMainMenuButton.get(), mRestartButton.get(), 0, 0, 0, 0);
            LayoutWidget(AboveHalf, mRestartButton.get(), mHelpButton.get(), 0, 0, halfWidth, 0);
            LayoutWidget(Beside, mHelpButton.get(), mNewChallengeButton.get(), 5, 0, 0, 0);
        } else if (IsRestartIdle()) {
            LayoutWidget(Above, mMainMenuButton.get(), mHelpButton.get(), 0, 0, 0, 0);
        } else {
            LayoutWidget(AboveHalf, mMainMenuButton.get(), mHelpButton.get(), 0, 0, halfWidth, 0);
            LayoutWidget(Beside, mHelpButton.get(), mRestartButton.get(), 5, 0, 0, 0);
        }
    } else {
        LayoutWidget(Above, footer, mHelpButton.get(), 0, -30, 0, 0);
        LayoutWidget(Above, mHelpButton.get(), mDemoButton.get(), 0, 0, 0, 0);
    }
    if (mYesButton)
        mYesButton->Resize(mYesButton->mX + FooterInset, mYesButton->mY, mYesButton->mWidth - 2 * FooterInset,
                           mYesButton->mHeight);
}

void OptionsDialog::Draw(Graphics& g)
{
    GlimoraDialog::Draw(g);
    Image* plate = Res::IMAGE_DLG_PLAYWIDGET1;
    if (plate == nullptr)
        return;
    const Rect cel = plate->GetCelRectColRow(0, 0);
    g.DrawNineGridSrc(plate, Rect(PlateX, mHeight - PlateBottomGap - cel.height, PlateWidth, cel.height), cel);
}

void OptionsDialog::OnAddedToManager(WidgetManager* manager)
{
    GlimoraDialog::OnAddedToManager(manager);
    for (int i = 0; i < ControlCount; ++i) {
        if (mShown[static_cast<std::size_t>(i)])
            manager->AddChild(ControlAt(static_cast<Control>(i)));
    }
}

void OptionsDialog::OnRemovedFromManager(WidgetManager* manager)
{
    GlimoraDialog::OnRemovedFromManager(manager);
    for (int i = 0; i < ControlCount; ++i) {
        Widget* control = ControlAt(static_cast<Control>(i));
        if (control->mWidgetManager == manager)
            manager->RemoveChild(control);
    }
}

void OptionsDialog::ZOrderChanged()
{
    GlimoraDialog::ZOrderChanged();
    if (mWidgetManager == nullptr)
        return;
    for (int i = 0; i < ControlCount; ++i) {
        Widget* control = ControlAt(static_cast<Control>(i));
        if (control->mWidgetManager == mWidgetManager)
            mWidgetManager->PlaceChildInFront(control, this);
    }
}

} // namespace Kova
