#pragma once
// The character choice before a level: one grid of slots per player (the
// second only in duel play) with locks on the characters not yet met, a
// "Random" slot whose pick is revealed in a duel, the duel's opponent and
// difficulty, the players' names, and "Play Now!" that hands the choice to
// the board.

#include "game/match/BoardHost.h"
#include "game/board/BoardPartViews.h"
#include "game/controls/GlimoraDialog.h"

#include <array>
#include <memory>
#include <string>

namespace Kova {

class GlimoraButton;
class GlimoraCheckbox;
class MemoryImage;
class SimpleButton;

class CharacterDialog : public GlimoraDialog, public CheckboxListener, public DialogListener {
public:
    static constexpr int SlotCount = 12;
    static constexpr int RandomSlot = 11;
    static constexpr int NameButtonId = 100;
    static constexpr int RevealEnd = 120;
    // Radio box ids.
    enum Option : int { PlayFriend = 0, PlayComputer = 1, Easy = 2, Normal = 3, Hard = 4, Master = 5 };

    explicit CharacterDialog(CharacterDialogBoard& board);
    ~CharacterDialog() override;

    // Ticks the slot alone in the player's grid.
    void SelectSlot(int player, int slot);
    // The player's ticked slot; -1 for none.
    int GetTickedSlot(int player) const { return mTicked[static_cast<std::size_t>(player)]; }
    // A slot is open to the player exactly when its button is enabled.
    bool IsSlotAvailable(int player, int slot) const;
    bool IsSlotDisabled(int player, int slot) const;
    // The choice into the profile and the board.
    void Commit();
    // The difficulty the ticked box stands for (-1 easy .. 2 master).
    int GetTickedDifficulty() const;

    GlimoraButton* GetSlotButton(int player, int slot) const;
    GlimoraCheckbox* GetOption(int option) const { return mOptions[static_cast<std::size_t>(option)].get(); }
    SimpleButton* GetNameButton(int player) const { return mNameButtons[static_cast<std::size_t>(player)].get(); }

    void Resize(int x, int y, int width, int height) override;
    int GetPreferredHeight(int width) override;
    void Draw(Graphics& g) override;
    void DrawTree(WidgetFlagState& state, Graphics& g) override;
    void Update() override;
    void ButtonPressedWithClicks(int id, int clickCount) override;
    void ButtonClicked(int id) override;
    void CheckboxToggled(int id, bool checked) override;
    void DialogButtonClicked(int dialogId, int buttonId) override;

    bool mDuel = false;
    bool mChallengeDuel = false;
    bool mChanged = false;
    int mRevealCounter = 0;
    std::array<std::string, 2> mNames;
    float mFadeAlpha = 1.0f;
    std::array<float, 2> mCover{};
    std::array<int, 2> mCoverHold{};
    std::array<int, 2> mNameX{};
    int mOpenSlots = 1;
    // The name dialog open for this player; -1 for none.
    int mNamingPlayer = -1;

private:
    void PlaceNames();
    void FollowComputerOption();
    void UpdateCover(int player);
    void DrawGrid(Graphics& g, int player);
    void DrawInfoPanel(Graphics& g);
    void MakeGreyedCopies();
    bool IsRandomChosen(int player) const;
    int SlotOfCharacter(int character) const;
    Rect SlotRect(int player, int slot) const;

    CharacterDialogBoard& mBoard;
    std::array<std::array<std::unique_ptr<GlimoraButton>, SlotCount>, 2> mSlots;
    std::array<int, 2> mTicked{-1, -1};
    std::array<std::unique_ptr<GlimoraCheckbox>, 6> mOptions;
    std::array<std::unique_ptr<SimpleButton>, 2> mNameButtons;
    std::unique_ptr<MemoryImage> mGreyCharacters;
    std::unique_ptr<MemoryImage> mGreyShadows;
    std::unique_ptr<MemoryImage> mGreyRandom;
};

} // namespace Kova
