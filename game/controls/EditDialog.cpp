#include "game/controls/EditDialog.h"

#include "framework/widgets/EditWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ModVal.h"
#include "game/controls/GlimoraFactories.h"

#include <cassert>

namespace Kova {

namespace {

constexpr int FieldInsetX = M(20);
constexpr int FieldInsetY = M(10);
constexpr int ExtraHeight = M(60);

// The game's texts are Windows-1252; only the plain Latin letters count.
bool IsLetterOrDigit(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

} // namespace

bool IsEntryCharAllowed(EntryRule rule, char ch, bool wouldStandFirst)
{
    if (IsLetterOrDigit(ch))
        return true;
    if (rule == EntryRule::Name)
        return ch == ' ';
    if (wouldStandFirst)
        return false;
    return ch == ' ' || ch == '(' || ch == ')' || ch == '-' || ch == '_';
}

bool WouldStandFirst(const EditWidget& edit)
{
    return edit.mText.empty() || edit.mCursor == 0 || edit.mAnchor == 0;
}

std::string CleanEnteredText(std::string_view text)
{
    std::string clean;
    for (const char c : text) {
        if (c == ' ' && (clean.empty() || clean.back() == ' '))
            continue;
        clean.push_back(c);
    }
    if (!clean.empty() && clean.back() == ' ')
        clean.pop_back();
    return clean;
}

EditDialog::EditDialog(int id, const std::string& header, EntryRule rule)
    : GlimoraDialog(id, true, header, "", "", DialogButtonsOkCancel), mRule(rule),
      mEdit(CreateGlimoraEditWidget(this))
{
    mEdit->mMaxChars = rule == EntryRule::Name ? NameMaxChars : TitleMaxChars;
}

EditDialog::~EditDialog()
{
    if (mEdit->mWidgetManager != nullptr)
        mEdit->mWidgetManager->RemoveChild(mEdit.get());
}

void EditDialog::SetText(const std::string& text) { mEdit->SetText(text); }

const std::string& EditDialog::GetText() const { return mEdit->mText; }

int EditDialog::GetPreferredHeight(int width) { return GlimoraDialog::GetPreferredHeight(width) + ExtraHeight; }

void EditDialog::Resize(int x, int y, int width, int height)
{
    GlimoraDialog::Resize(x, y, width, height);
    mEdit->Resize(GetContentLeft() + FieldInsetX, GetContentTop() + FieldInsetY, GetContentWidth() - 2 * FieldInsetX,
                  mEdit->mHeight);
}

void EditDialog::Draw(Graphics& g)
{
    GlimoraDialog::Draw(g);
    DrawTextBoxFrame(g, *mEdit);
}

void EditDialog::OnAddedToManager(WidgetManager* manager)
{
    GlimoraDialog::OnAddedToManager(manager);
    manager->AddChild(mEdit.get());
    manager->PlaceChildInFront(mEdit.get(), this);
    manager->SetFocus(mEdit.get());
}

void EditDialog::OnRemovedFromManager(WidgetManager* manager)
{
    GlimoraDialog::OnRemovedFromManager(manager);
    manager->RemoveChild(mEdit.get());
}

void EditDialog::ZOrderChanged()
{
    GlimoraDialog::ZOrderChanged();
    if (mWidgetManager != nullptr && mEdit->mWidgetManager != nullptr)
        mWidgetManager->PlaceChildInFront(mEdit.get(), this);
}

void EditDialog::SetTakesInput(bool on)
{
    GlimoraDialog::SetTakesInput(on);
    SetControlTakesInput(mEdit.get(), on);
}

void EditDialog::EditTextEntered(int /*id*/, const std::string& /*text*/)
{
    // Enter is the first button.
    ButtonClicked(YesButtonId);
}

bool EditDialog::IsCharAllowed(int /*id*/, char ch)
{
    return IsEntryCharAllowed(mRule, ch, WouldStandFirst(*mEdit));
}

} // namespace Kova
