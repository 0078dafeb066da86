#pragma once
// The question whether to go on with the mode's saved game: continue it,
// start its level again or, in an adventure already finished once, start the
// adventure anew. The application writes the summary of the save.

#include "game/controls/GlimoraDialog.h"

#include <array>
#include <memory>
#include <string>

namespace Kova {

class GlimoraButton;
class OrbwrightApp;

class ContinueDialog : public GlimoraDialog {
public:
    enum ChoiceId : int { ContinueId = 0, RestartId = 1, NewGameId = 2 };
    static constexpr int ChoiceCount = 3;
    // How far "Continue" moves up from its row when a third choice takes its place.
    static constexpr int ThirdChoiceRise = 35;

    ContinueDialog(OrbwrightApp& app, const std::string& text);
    ~ContinueDialog() override;

    // Null for a choice this dialog does not offer.
    GlimoraButton* GetChoice(int id) const;
    int CountChoices() const;

    int GetPreferredHeight(int width) override;
    void Resize(int x, int y, int width, int height) override;
    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void ZOrderChanged() override;
    void ButtonClicked(int id) override;

private:
    OrbwrightApp& mApp;
    std::array<std::unique_ptr<GlimoraButton>, ChoiceCount> mChoices;
};

} // namespace Kova
