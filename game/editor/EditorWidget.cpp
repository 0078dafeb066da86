#include "game/editor/EditorWidget.h"

#include "framework/core/Conversions.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ResourceIds.h"
#include "game/editor/LevelEditor.h"
#include "game/editor/MyEdit.h"
#include "game/editor/PopupListWidget.h"
#include "game/physics/EditValObj.h"
#include "game/physics/PhysObj.h"

#include <algorithm>
#include <cstdint>

namespace Kova {

namespace {

constexpr int StepButtonInset = 85;
constexpr int StepButtonSize = 16;
constexpr int GroupNameWidth = 200;
// A flat curve at a number: what the curve program is handed for a plain value.
constexpr const char* FlatCurveStart = "b+0,";
constexpr const char* FlatCurveEnd = ",0.01,1,~###         ~~P##";

bool KnownType(int type)
{
    return type >= EditorValueNumber && type <= EditorValueString;
}

bool IsRelativeEdit(const std::string& text)
{
    return !text.empty() && (text[0] == '+' || text[0] == '*' || text[0] == '/');
}

// The number a text starts with, as the field reads it whatever the process locale; 0 without one.
double LeadingNumber(const std::string& text)
{
    double number = 0;
    return EditValue::FromText(text).ReadsAsNumber(number) ? number : 0;
}

std::string NumberText(double number)
{
    return EditValue::FromNumber(number).GetText();
}

} // namespace

EditorWidget::EditorWidget(LevelEditor& editor) : mEditor(editor), mPopup(std::make_unique<PopupListWidget>(this))
{
    for (int i = 0; i < FieldCount; ++i) {
        auto& field = mFields[static_cast<std::size_t>(i)];
        field = std::make_unique<MyEdit>(i, *this);
        field->mVisible = false;
    }
    for (int i = 0; i < FieldCount; ++i) {
        mFields[static_cast<std::size_t>(i)]->mTabNext = mFields[static_cast<std::size_t>((i + 1) % FieldCount)].get();
        mFields[static_cast<std::size_t>(i)]->mTabPrev =
            mFields[static_cast<std::size_t>((i + FieldCount - 1) % FieldCount)].get();
    }
    // Made and placed, but not shown: keys and the group chooser change groups.
    for (int i = 0; i < 2; ++i)
        mStepButtons[static_cast<std::size_t>(i)] = std::make_unique<ButtonWidget>(i, this);
    mPopup->Resize(100, 100, 200, 300);
    SelectGroup(0);
}

EditorWidget::~EditorWidget()
{
    if (mParent != nullptr)
        mParent->RemoveChild(this);
    mPopup.reset();
}

// ---- Configuration -------------------------------------------------------------------

void EditorWidget::CopyConfigFrom(const EditorWidget& other)
{
    mConfig = other.mConfig;
    mConfig.currentList.clear();
    mErrorText.clear();
}

// ---- Groups and fields ------------------------------------------------------------------

const EditorGroup* EditorWidget::GetCurrentGroup() const
{
    return mCurrentGroup >= 0 && mCurrentGroup < static_cast<int>(mConfig.groups.size())
               ? &mConfig.groups[static_cast<std::size_t>(mCurrentGroup)]
               : nullptr;
}

const EditorEntry* EditorWidget::Entry(int n) const
{
    const EditorGroup* group = GetCurrentGroup();
    if (group == nullptr || n < 0 || n >= FieldCount || n >= static_cast<int>(group->entries.size()))
        return nullptr;
    return &group->entries[static_cast<std::size_t>(n)];
}

const std::vector<EditorChoice>* EditorWidget::EntryChoices(const EditorEntry& entry) const
{
    return FindChoiceList(entry.choiceList.empty() ? entry.property : entry.choiceList);
}

EditValObj* EditorWidget::Globals() const
{
    return mEditor.GetGlobals();
}

int EditorWidget::Now() const
{
    return mWidgetManager != nullptr ? mWidgetManager->mUpdateCount : mEditor.mUpdateCount;
}

void EditorWidget::SelectGroup(int n)
{
    if (mConfig.groups.empty()) {
        mCurrentGroup = -1;
        mGroupIndex = std::max(n, 0);
    } else {
        mGroupIndex = std::clamp(n, 0, static_cast<int>(mConfig.groups.size()) - 1);
        mCurrentGroup = mGroupIndex;
        mEditor.PanelGroupSelected(*this, mGroupIndex);
    }
    int focused = -1;
    int firstVisible = -1;
    for (int i = 0; i < FieldCount; ++i) {
        MyEdit& field = GetField(i);
        if (field.mHasFocus)
            focused = i;
        field.SetText("");
        mEdited[static_cast<std::size_t>(i)] = false;
        const EditorEntry* entry = Entry(i);
        field.SetVisible(entry != nullptr && KnownType(entry->type));
        if (field.mVisible && firstVisible < 0)
            firstVisible = i;
    }
    if (mWidgetManager != nullptr) {
        if (focused >= 0 && !GetField(focused).mVisible) {
            if (firstVisible >= 0) {
                mWidgetManager->SetFocus(&GetField(firstVisible));
                mFocusField = focused;
            } else {
                mWidgetManager->SetFocus(&mEditor);
            }
        } else if (mFocusField >= 0 && GetField(mFocusField).mVisible) {
            mWidgetManager->SetFocus(&GetField(mFocusField));
            mFocusField = -1;
        }
    }
    ReadAllFields(mPanelObject.Get());
    MarkDirty();
}

void EditorWidget::StepGroup(int delta)
{
    SelectGroup(mGroupIndex + delta);
    mRecentStamp = Now();
}

void EditorWidget::ReadAllFields(EditValObj* object, int except)
{
    mPanelObject = object;
    const EditorGroup* group = GetCurrentGroup();
    if (group == nullptr)
        return;
    const int count = std::min(static_cast<int>(group->entries.size()), FieldCount);
    for (int i = 0; i < count; ++i) {
        if (i == except)
            continue;
        GetField(i).SetText("");
        mEdited[static_cast<std::size_t>(i)] = false;
        SyncField(i, false, object);
    }
}

void EditorWidget::RefreshFields()
{
    ReadAllFields(mEditor.GetCurrentObject());
}

void EditorWidget::FollowCurrentObject()
{
    if (mEditor.GetCurrentObject() != mPanelObject.Get())
        RefreshFields();
}

void EditorWidget::SyncField(int n, bool set, EditValObj* object)
{
    const EditorEntry* found = Entry(n);
    if (found == nullptr)
        return;
    // A write may read the fields again, and a group change would move the entry.
    const EditorEntry entry = *found;
    EditValObj* target = entry.global ? Globals() : object;
    MyEdit& field = GetField(n);
    if (target == nullptr) {
        field.SetText("");
        return;
    }
    mSetFlag = mPreviewing && !mCommitted;
    switch (entry.type) {
    case EditorValueNumber:
        SyncNumberField(n, set, target, entry.property);
        break;
    case EditorValueHex2:
    case EditorValueHex4:
    case EditorValueHex6:
    case EditorValueHex8:
        SyncHexField(n, set, target, entry.property, 2 * (entry.type - EditorValueHex2 + 1));
        break;
    case EditorValueBool:
        SyncBoolField(n, set, target, entry.property);
        break;
    case EditorValueString:
        SyncStringField(n, set, target, entry.property);
        break;
    default:
        return;
    }
    if (set) {
        if (target == mPanelObject.Get() || entry.global)
            ReadAllFields(mEditor.GetCurrentObject(), n);
        return;
    }
    if (field.mText.empty())
        return;
    if (const std::vector<EditorChoice>* choices = EntryChoices(entry)) {
        for (const EditorChoice& choice : *choices) {
            if (choice.value == field.mText) {
                field.SetText(choice.text);
                mEdited[static_cast<std::size_t>(n)] = false;
                break;
            }
        }
    }
}

void EditorWidget::SyncNumberField(int n, bool set, EditValObj* target, const std::string& property)
{
    MyEdit& field = GetField(n);
    if (!set) {
        EditValue value;
        field.SetText(EditValObj::GetProperty(target, property, value) ? NumberText(value.GetNumber()) : "");
        return;
    }
    const std::string& text = field.mText;
    if (text.empty())
        return;
    const bool relative = (text[0] == '+' && text.size() >= 2) || text[0] == '*' || text[0] == '/';
    if (relative) {
        const double x = LeadingNumber(text.substr(1));
        EditValue current;
        if (!EditValObj::GetProperty(target, property, current))
            return;
        const double value = current.GetNumber();
        double result = value;
        if (text[0] == '+')
            result = value + x;
        else if (text[0] == '*')
            result = value * x;
        else if (x != 0)
            result = value / x;
        else
            return;
        EditValObj::SetProperty(target, property, EditValue::FromNumber(result), mSetFlag);
        return;
    }
    double number = 0;
    if (EditValue::FromText(text).ReadsAsNumber(number))
        EditValObj::SetProperty(target, property, EditValue::FromNumber(number), mSetFlag);
}

void EditorWidget::SyncHexField(int n, bool set, EditValObj* target, const std::string& property, int digits)
{
    MyEdit& field = GetField(n);
    if (!set) {
        EditValue value;
        if (!EditValObj::GetProperty(target, property, value)) {
            field.SetText("");
            return;
        }
        // As an int would print: negative numbers in two's complement.
        const auto number = TruncSaturate<std::int64_t>(value.GetNumber());
        const auto bits = static_cast<unsigned>(static_cast<std::uint64_t>(number) & 0xFFFFFFFFu);
        field.SetText(FormatString("%0*X", digits, bits));
        return;
    }
    std::uint32_t number = 0;
    if (ScanHex(field.mText, number))
        EditValObj::SetProperty(target, property, EditValue::FromNumber(static_cast<double>(number)), mSetFlag);
}

void EditorWidget::SyncBoolField(int n, bool set, EditValObj* target, const std::string& property)
{
    MyEdit& field = GetField(n);
    if (!set) {
        EditValue value;
        if (!EditValObj::GetProperty(target, property, value))
            field.SetText("");
        else
            field.SetText(value.GetNumber() == 0 ? "n" : "y");
        return;
    }
    const bool yes = CompareNoCase(field.mText, "y") == 0;
    EditValObj::SetProperty(target, property, EditValue::FromNumber(yes ? 1 : 0), mSetFlag);
}

void EditorWidget::SyncStringField(int n, bool set, EditValObj* target, const std::string& property)
{
    MyEdit& field = GetField(n);
    if (!set) {
        EditValue value;
        field.SetText(EditValObj::GetProperty(target, property, value) ? value.GetText() : "");
        return;
    }
    EditValObj::SetProperty(target, property, EditValue::FromText(field.mText), mSetFlag);
}

void EditorWidget::ApplyField(int n)
{
    const EditorEntry* entry = Entry(n);
    if (entry == nullptr)
        return;
    if (entry->global) {
        SyncField(n, true, nullptr);
    } else if (mEditor.mSingleSelect) {
        SyncField(n, true, mPanelObject.Get());
    } else {
        const std::vector<RefPtr<PhysObj>> selection = mEditor.GetSelection();
        for (const RefPtr<PhysObj>& object : selection)
            SyncField(n, true, object.Get());
    }
}

void EditorWidget::WriteFieldsToSelection()
{
    const std::vector<RefPtr<PhysObj>> selection = mEditor.GetSelection();
    for (int i = 0; i < FieldCount; ++i)
        for (const RefPtr<PhysObj>& object : selection)
            SyncField(i, true, object.Get());
}

// ---- Choices ----------------------------------------------------------------------------

void EditorWidget::ShowChoicePopup(int field, bool previewing, int x, int y, int anchor)
{
    PopupListWidget& popup = *mPopup;
    popup.SetFont(Res::FONT_SMALL);
    popup.SetMaxSize(PopupMaxSize, PopupMaxSize);
    const EditorEntry* entry = nullptr;
    if (field >= 0) {
        entry = Entry(field);
        if (entry == nullptr) {
            popup.Close(false);
            return;
        }
    }
    popup.Close(false);
    popup.Clear();
    popup.mTitle = entry != nullptr ? entry->label : "Choose Group";
    popup.mValueText.clear();
    mPopupField = field;
    mPreviewing = previewing;
    mCommitted = false;
    mEditor.TakeUndoSnapshot(false);
    popup.mTitleTextColor = Color(255, 255, 255);
    popup.mTitleBarColor = previewing ? Color(0, 0, 0x80, 192) : Color(0x40, 0x40, 0x40);
    popup.GetList().SetColor(0, previewing ? Color(255, 255, 255, 192) : Color(255, 255, 255));
    if (entry != nullptr) {
        if (const std::vector<EditorChoice>* choices = EntryChoices(*entry)) {
            for (const EditorChoice& choice : *choices)
                popup.AddLine(choice.value, choice.text);
        } else {
            popup.AddLine("", "No Choices");
        }
        if (anchor == -1) {
            x = GetField(field).mX;
            y = GetField(field).mY - 15;
            anchor = PopupAnchorBottom;
        } else {
            popup.mTitle += ": ";
            popup.mValueText = Trim(GetField(field).mText);
        }
    } else {
        for (const EditorGroup& group : mConfig.groups)
            popup.AddLine("", group.name);
    }
    popup.ShowAt(x, y, anchor, mWidgetManager);
}

void EditorWidget::ApplyPopupLine(int line)
{
    if (line < 0 || line >= mPopup->GetLineCount())
        return;
    if (mPopupField >= 0) {
        const std::string& value = mPopup->GetValue(line);
        if (value.empty())
            return;
        if (!mPopup->mValueText.empty())
            mPopup->mValueText = value;
        SetFieldText(line, value, mPopupField);
        return;
    }
    SelectGroup(line);
    mRecentStamp = Now();
}

void EditorWidget::ListLineClicked(int /*id*/, int line, int clickCount)
{
    if (clickCount <= 0)
        return;
    mCommitted = true;
    ApplyPopupLine(line);
}

void EditorWidget::ListHighlightChanged(int /*id*/, int /*oldLine*/, int newLine)
{
    if (mPreviewing && !mCommitted)
        ApplyPopupLine(newLine);
}

void EditorWidget::ListRemoved(int /*line*/)
{
    if (mPreviewing && !mCommitted) {
        // A preview not yet written must not land on the restored objects.
        mEdited.fill(false);
        mEditor.Undo(true);
        RefreshFields();
    }
    mPreviewing = false;
    if (mEditor.mWidgetManager != nullptr)
        mEditor.mWidgetManager->SetFocus(&mEditor);
    mPopupField = -1;
}

void EditorWidget::SetFieldText(int choice, const std::string& text, int field)
{
    if (field < 0 || field >= FieldCount)
        return;
    MyEdit& edit = GetField(field);
    edit.mChoiceIndex = choice;
    edit.SetText(text, false);
    edit.mCursor = static_cast<int>(text.size());
    edit.mAnchor = EditWidget::NoAnchor;
    mEdited[static_cast<std::size_t>(field)] = true;
    // Always differs, so the text is applied.
    mSavedTexts[static_cast<std::size_t>(field)] = text.empty() ? "xxx" : "";
}

void EditorWidget::StepChoice(int field, bool up)
{
    const EditorEntry* entry = Entry(field);
    if (entry == nullptr)
        return;
    const std::vector<EditorChoice>* choices = EntryChoices(*entry);
    if (choices == nullptr || choices->empty())
        return;
    const auto count = static_cast<int>(choices->size());
    const std::string text = Trim(GetField(field).mText);
    const auto matches = [&](int i) { return CompareNoCase((*choices)[static_cast<std::size_t>(i)].value, text) == 0; };
    const auto stop = [&](int i) { return !(*choices)[static_cast<std::size_t>(i)].value.empty(); };
    int index = 0;
    const int last = GetField(field).mChoiceIndex;
    if (last >= 0 && last < count && matches(last)) {
        index = last;
    } else {
        for (int i = 0; i < count; ++i) {
            if (matches(i)) {
                index = i;
                break;
            }
        }
    }
    int found = -1;
    if (up) {
        for (int i = index - 1; i >= 0 && found < 0; --i)
            if (stop(i))
                found = i;
        for (int i = 0; i < count && found < 0; ++i)
            if (stop(i))
                found = i;
    } else {
        for (int i = index + 1; i < count && found < 0; ++i)
            if (stop(i))
                found = i;
        for (int i = count - 1; i >= 0 && found < 0; --i)
            if (stop(i))
                found = i;
    }
    if (found >= 0)
        SetFieldText(found, (*choices)[static_cast<std::size_t>(found)].value, field);
}

// ---- Curves ------------------------------------------------------------------------------

bool EditorWidget::IsCurveField(int n) const
{
    const EditorEntry* entry = Entry(n);
    if (entry == nullptr)
        return false;
    return GetField(n).mText.starts_with(LevelEditor::CurveTextStart) || entry->label.find("_CV") != std::string::npos;
}

void EditorWidget::OpenCurveEditor(int field)
{
    if (Entry(field) == nullptr || !mEditor.HasCurveProgram())
        return;
    const std::string& text = GetField(field).mText;
    const std::string curve = text.find(',') == std::string::npos ? FlatCurveStart + text + FlatCurveEnd : text;
    WidgetHost* host = mEditor.mWidgetManager != nullptr ? mEditor.mWidgetManager->mApp : nullptr;
    if (host != nullptr)
        host->CopyToClipboard(curve);
    mEditor.StartCurveProgram();
}

bool EditorWidget::TakeCurveFromClipboard(int field)
{
    WidgetHost* host = mEditor.mWidgetManager != nullptr ? mEditor.mWidgetManager->mApp : nullptr;
    if (host == nullptr || Entry(field) == nullptr)
        return false;
    const std::string text = host->GetClipboardText();
    if (!text.starts_with(LevelEditor::CurveTextStart))
        return false;
    SetFieldText(-1, text, field);
    host->CopyToClipboard("");
    return true;
}

void EditorWidget::FillKeyboardReference(PopupListWidget& popup) const
{
    const std::vector<EditorChoice>* help = FindChoiceList(KeyboardHelp);
    if (help == nullptr) {
        popup.AddLine("", "No keyboard help found");
        return;
    }
    for (const EditorChoice& choice : *help)
        popup.AddLine("", choice.text);
}

// ---- Use and focus -------------------------------------------------------------------------

void EditorWidget::MarkUsed(int field)
{
    if (field >= 0)
        mRecentField = field;
    mRecentStamp = Now();
}

void EditorWidget::FieldFocused(int field)
{
    mEditor.DropUndoBuffer();
    mRecentField = field;
    mFocusField = -1;
    mRecentStamp = Now();
}

void EditorWidget::UndoInField()
{
    mEditor.Undo(false);
    RefreshFields();
}

bool EditorWidget::TextChanging(int id)
{
    if (id < 0 || id >= FieldCount)
        return true;
    const auto i = static_cast<std::size_t>(id);
    if (!mEdited[i]) {
        mSavedTexts[i] = GetField(id).mText;
        mEdited[i] = true;
    }
    return true;
}

bool EditorWidget::IsKeyAllowed(int id, int /*key*/)
{
    return TextChanging(id);
}

bool EditorWidget::IsCharAllowed(int id, char /*ch*/)
{
    return TextChanging(id);
}

void EditorWidget::EditTextEntered(int id, const std::string& /*text*/)
{
    if (id >= 0 && id < FieldCount)
        mEntered[static_cast<std::size_t>(id)] = true;
}

void EditorWidget::ButtonClicked(int id)
{
    StepGroup(id == 0 ? -1 : 1);
}

// ---- Widget ----------------------------------------------------------------------------------

void EditorWidget::OnAddedToManager(WidgetManager* manager)
{
    Widget::OnAddedToManager(manager);
    for (auto& field : mFields)
        manager->AddChild(field.get());
}

void EditorWidget::OnRemovedFromManager(WidgetManager* manager)
{
    Widget::OnRemovedFromManager(manager);
    mPopup->Close(false);
    for (auto& field : mFields)
        manager->RemoveChild(field.get());
}

void EditorWidget::ZOrderChanged()
{
    Widget::ZOrderChanged();
    if (mParent == nullptr)
        return;
    for (auto& field : mFields)
        if (field->mParent == mParent)
            mParent->PlaceChildInFront(field.get(), this);
    if (mPopup->mParent == mParent)
        mParent->PlaceChildInFront(mPopup.get(), this);
}

void EditorWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    for (int i = 0; i < FieldCount; ++i)
        GetField(i).Resize(x + FieldX + FieldStep * i, y + FieldY, FieldWidth, FieldHeight);
    mStepButtons[0]->Resize(x + width - StepButtonInset, y + 10, StepButtonSize, StepButtonSize);
    mStepButtons[1]->Resize(x + width - StepButtonInset, y + 28, StepButtonSize, StepButtonSize);
}

void EditorWidget::Update()
{
    Widget::Update();
    FollowCurrentObject();
    for (int i = 0; i < FieldCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (!mEdited[at])
            continue;
        const std::string text = GetField(i).mText;
        const bool relative = IsRelativeEdit(text);
        if (relative ? !mEntered[at] : text == mSavedTexts[at])
            continue;
        ApplyField(i);
        if (relative) {
            GetField(i).SetText("");
            SyncField(i, false, mPanelObject.Get());
        }
    }
    mEntered.fill(false);
    mEdited.fill(false);
}

void EditorWidget::Draw(Graphics& g)
{
    g.SetColor(Color(0, 0, 0, 128));
    g.FillRect(0, 0, mWidth, mHeight);
    g.SetColor(Color(255, 255, 255));
    g.DrawRect(0, 0, mWidth - 1, mHeight - 1);
    Font* font = Res::FONT_SMALL;
    if (font == nullptr)
        return;
    g.SetFont(font);
    if (!mErrorText.empty()) {
        g.SetColor(Color(255, 255, 255));
        DrawStringWithShadow(g, mErrorText, 10, (mHeight + font->GetAscent()) / 2, 0x000000, 2);
        return;
    }
    const EditorGroup* group = GetCurrentGroup();
    if (group == nullptr)
        return;
    const int textHeight = MeasureWrappedText(g, GroupNameWidth, group->name);
    const Rect box(10, (mHeight - textHeight) / 2 + 5, GroupNameWidth, textHeight);
    g.SetColor(Color(0, 0, 0));
    DrawWrappedText(g, box, group->name);
    g.SetColor(Color(255, 255, 255));
    DrawWrappedText(g, Rect(box.x - 2, box.y - 2, box.width, box.height), group->name);
    g.SetColor(Color(255, 255, 255));
    for (int i = 0; i < FieldCount; ++i) {
        const MyEdit& field = GetField(i);
        const EditorEntry* entry = Entry(i);
        if (!field.mVisible || entry == nullptr)
            continue;
        const int x = FieldX + FieldStep * i + (FieldWidth - font->StringWidth(entry->label)) / 2;
        DrawStringWithShadow(g, entry->label, x, FieldY - 4, 0x000000, 2);
    }
}

void EditorWidget::MouseDown(int x, int y, int clickCount)
{
    if (clickCount < 0) {
        ShowChoicePopup(-1, false, mX + x, mY + y, PopupAnchorBottom);
        mRecentStamp = Now();
        return;
    }
    if (mWidgetManager != nullptr)
        mWidgetManager->SetFocus(&mEditor);
}

} // namespace Kova
