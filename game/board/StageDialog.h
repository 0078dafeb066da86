#pragma once
// "Brisko Wisdom": the hint a level carries before it starts, beside the
// stage character's portrait or over one of the instruction pictures. "Ok"
// hands the board back, and may lead on to the character choice.

#include "game/match/BoardHost.h"
#include "game/controls/GlimoraDialog.h"

#include <functional>

namespace Kova {

class StageDialog : public GlimoraDialog {
public:
    static constexpr int Width = 400;
    static constexpr int MinHeight = 220;

    // What "Ok" hands back: whether the character choice follows.
    using Answer = std::function<void(bool characterFollows)>;

    // The tip beside the portrait of the character in `characterSlot`.
    StageDialog(const StageTipText& tip, int characterSlot, bool characterFollows, Answer answer);

    // Picture mode: an instruction picture 0-2 of a level that has one.
    bool IsPictureMode() const;
    int GetPreferredHeight(int width) override;
    void Draw(Graphics& g) override;
    void ButtonClicked(int id) override;

    StageTipText mTip;
    int mCharacterSlot;
    bool mCharacterFollows;
    bool mPortrait = true;
    // The text's height as last drawn.
    int mTextHeight = 0;

private:
    Answer mAnswer;
};

} // namespace Kova
