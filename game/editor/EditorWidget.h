#pragma once
// One of the level editor's property panels: a translucent strip of up to
// eight edit fields that show and change named properties of the selected
// objects, or of the editor's own global values. What the fields show is
// organised in groups of entries (label, property, value type, choice list);
// a drop-down list picks the group or a value. Number fields take relative
// edits ("+5", "*2", "/2"), hex and yes/no fields convert their text, and
// curve fields go to an outside curve program through the clipboard.

#include "framework/core/RefCount.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetListeners.h"
#include "game/editor/LevelEditorConfig.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

class ButtonWidget;
class EditValObj;
class LevelEditor;
class MyEdit;
class PopupListWidget;

class EditorWidget : public Widget, public ButtonListener, public EditListener, public ListListener {
public:
    static constexpr int FieldCount = 8;
    static constexpr int FieldX = 80;
    static constexpr int FieldStep = 90;
    static constexpr int FieldY = 20;
    static constexpr int FieldWidth = 80;
    static constexpr int FieldHeight = 24;
    static constexpr int PanelHeight = 50;
    static constexpr int PopupMaxSize = 200;
    static constexpr const char* KeyboardHelp = "help_keyboard";

    explicit EditorWidget(LevelEditor& editor);
    ~EditorWidget() override;

    // ---- Configuration ---------------------------------------------------------
    void ClearConfig() { mConfig.Clear(); }
    // The declarations, groups and choice lists of the other panel; not its error.
    void CopyConfigFrom(const EditorWidget& other);
    EditorConfig& GetConfig() { return mConfig; }

    // ---- Groups and fields ------------------------------------------------------
    void SelectGroup(int n);
    void StepGroup(int delta);
    void ReadAllFields(EditValObj* object, int except = -1);
    void RefreshFields();
    void FollowCurrentObject();
    // Transfers field n with the object (or the globals for a global entry).
    void SyncField(int n, bool set, EditValObj* object);
    void WriteFieldsToSelection();
    void ShowChoicePopup(int field, bool previewing, int x, int y, int anchor);
    void StepChoice(int field, bool up);
    void SetFieldText(int choice, const std::string& text, int field);
    bool IsCurveField(int n) const;
    void OpenCurveEditor(int field);
    // A curve text on the clipboard goes into the curve field and leaves the clipboard.
    bool TakeCurveFromClipboard(int field);
    void FillKeyboardReference(PopupListWidget& popup) const;
    // Marks the panel as the one used last (with this field, unless -1).
    void MarkUsed(int field);
    // The field's first key after the focus starts a change the editor can undo.
    void FieldFocused(int field);
    // Ctrl+Z in a field: the editor's last change undone, the fields read again.
    void UndoInField();

    // ---- Widget ------------------------------------------------------------------
    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void ZOrderChanged() override;
    void Resize(int x, int y, int width, int height) override;
    void MouseDown(int x, int y, int clickCount) override;

    void ButtonClicked(int id) override;
    void EditTextEntered(int id, const std::string& text) override;
    bool IsKeyAllowed(int id, int key) override;
    bool IsCharAllowed(int id, char ch) override;
    void ListLineClicked(int id, int line, int clickCount) override;
    void ListRemoved(int line) override;
    void ListHighlightChanged(int id, int oldLine, int newLine) override;

    LevelEditor& GetEditor() const { return mEditor; }
    MyEdit& GetField(int n) const { return *mFields.at(static_cast<std::size_t>(n)); }
    PopupListWidget& GetPopup() const { return *mPopup; }
    const EditorGroup* GetCurrentGroup() const;
    int GetGroupIndex() const { return mGroupIndex; }
    const std::vector<EditorGroup>& GetGroups() const { return mConfig.groups; }
    const std::vector<EditorChoice>* FindChoiceList(const std::string& name) const
    {
        return mConfig.FindChoiceList(name);
    }
    const std::map<std::string, EditorPropertyType>& GetPropertyTypes() const { return mConfig.propertyTypes; }
    EditValObj* GetPanelObject() const { return mPanelObject.Get(); }
    int GetRecentField() const { return mRecentField; }
    int GetPopupField() const { return mPopupField; }

    std::string mErrorText;
    int mRecentStamp = 0;

private:
    const EditorEntry* Entry(int n) const;
    const std::vector<EditorChoice>* EntryChoices(const EditorEntry& entry) const;
    bool TextChanging(int id);
    void ApplyField(int n);
    void ApplyPopupLine(int line);
    void SyncNumberField(int n, bool set, EditValObj* target, const std::string& property);
    void SyncHexField(int n, bool set, EditValObj* target, const std::string& property, int digits);
    void SyncBoolField(int n, bool set, EditValObj* target, const std::string& property);
    void SyncStringField(int n, bool set, EditValObj* target, const std::string& property);
    EditValObj* Globals() const;
    int Now() const;

    LevelEditor& mEditor;
    std::unique_ptr<PopupListWidget> mPopup;
    int mPopupField = -1;
    int mRecentField = -1;
    int mFocusField = -1;
    bool mPreviewing = false;
    bool mCommitted = false;
    bool mSetFlag = false;
    EditorConfig mConfig;
    std::array<std::unique_ptr<MyEdit>, FieldCount> mFields;
    std::array<std::string, FieldCount> mSavedTexts;
    std::array<bool, FieldCount> mEntered{};
    std::array<bool, FieldCount> mEdited{};
    int mGroupIndex = 0;
    int mCurrentGroup = -1;
    std::array<std::unique_ptr<ButtonWidget>, 2> mStepButtons;
    RefPtr<EditValObj> mPanelObject;
};

} // namespace Kova
