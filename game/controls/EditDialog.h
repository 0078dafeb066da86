#pragma once
// The one-line text entry dialog of the game's look: a skinned dialog with
// OK and cancel and one edit field in a text box, for names and titles.

#include "framework/widgets/WidgetListeners.h"
#include "game/controls/GlimoraDialog.h"

#include <memory>
#include <string>
#include <string_view>

namespace Kova {

class EditWidget;

// What a field takes: a player's name, or a free title.
enum class EntryRule { Name, Title };

// Names take letters, digits and spaces. Titles also take "(", ")", "-" and
// "_", but only letters and digits may stand first.
bool IsEntryCharAllowed(EntryRule rule, char ch, bool wouldStandFirst);
// Whether a character typed into the field now would become its first.
bool WouldStandFirst(const EditWidget& edit);
// Leading spaces dropped, runs of spaces made one, one trailing space removed.
std::string CleanEnteredText(std::string_view text);

class EditDialog : public GlimoraDialog, public EditListener {
public:
    static constexpr int NameMaxChars = 12;
    static constexpr int TitleMaxChars = 32;

    EditDialog(int id, const std::string& header, EntryRule rule);
    ~EditDialog() override;

    // Cursor at the end, all selected.
    void SetText(const std::string& text);
    const std::string& GetText() const;
    std::string GetCleanText() const { return CleanEnteredText(GetText()); }
    EditWidget& GetEditWidget() const { return *mEdit; }
    EntryRule GetRule() const { return mRule; }

    int GetPreferredHeight(int width) override;
    void Resize(int x, int y, int width, int height) override;
    void Draw(Graphics& g) override;
    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void ZOrderChanged() override;

    void EditTextEntered(int id, const std::string& text) override;
    bool IsCharAllowed(int id, char ch) override;

protected:
    void SetTakesInput(bool on) override;

private:
    const EntryRule mRule;
    std::unique_ptr<EditWidget> mEdit;
};

} // namespace Kova
