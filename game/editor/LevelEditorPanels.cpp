// The level editor's property panels: their configuration, their place over
// the editor, the panel used last, its choices beside the current object,
// copying a group to the selection and the outside curve program.

#include "game/editor/LevelEditor.h"

#include "framework/app/KovaAppBase.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ResourceIds.h"
#include "game/editor/EditorWidget.h"
#include "game/editor/LevelEditorConfig.h"
#include "game/editor/PopupListWidget.h"
#include "game/presentation/DrawHelpers.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

#include <algorithm>
#include <filesystem>

namespace Kova {

namespace {

// The room a popup needs beside an object before it goes there.
constexpr int PopupRoom = 200;
constexpr int PopupGap = 8;
constexpr int KeyboardReferenceWidth = 400;
constexpr int KeyboardReferenceHeight = 300;

// A bare name would be looked up on the search path; the program is only taken from where it is configured.
std::string ProgramPath(const std::string& configured)
{
    return configured.find('/') == std::string::npos ? "./" + configured : configured;
}

} // namespace

void LevelEditor::CreatePanels()
{
    for (auto& panel : mPanels)
        panel = std::make_unique<EditorWidget>(*this);
}

bool LevelEditor::LoadPanelConfig()
{
    EditorWidget& first = GetPanel(0);
    const bool loaded = LoadLevelEditorConfig(first, ConfigFile);
    for (int i = 1; i < PanelCountMax; ++i) {
        EditorWidget& panel = GetPanel(i);
        panel.CopyConfigFrom(first);
        panel.SelectGroup(panel.GetGroupIndex());
    }
    return loaded;
}

void LevelEditor::PanelGroupSelected(const EditorWidget& panel, int group)
{
    for (int i = 0; i < PanelCountMax; ++i)
        if (mPanels[static_cast<std::size_t>(i)].get() == &panel)
            mPanelGroups[static_cast<std::size_t>(i)] = group;
}

void LevelEditor::PlacePanels()
{
    if (mWidgetManager == nullptr)
        return;
    for (int i = 0; i < PanelCountMax; ++i) {
        EditorWidget& panel = GetPanel(i);
        if (i >= mPanelCount) {
            if (panel.mParent != nullptr)
                panel.mParent->RemoveChild(&panel);
            continue;
        }
        if (panel.mParent == nullptr)
            mWidgetManager->AddChild(&panel);
        panel.Resize(mX, mY + mHeight - EditorWidget::PanelHeight * (i + 1), mWidth, EditorWidget::PanelHeight);
        panel.RefreshFields();
    }
}

void LevelEditor::RemovePanels()
{
    for (auto& panel : mPanels)
        if (panel->mParent != nullptr)
            panel->mParent->RemoveChild(panel.get());
}

void LevelEditor::ShowKeyboardReference()
{
    if (mWidgetManager == nullptr)
        return;
    auto popup = std::make_unique<PopupListWidget>(nullptr);
    popup->mDeleteWhenClosed = true;
    popup->SetFont(Res::FONT_SMALLMONO);
    popup->SetMaxSize(KeyboardReferenceWidth, KeyboardReferenceHeight);
    popup->mTitle = "Keyboard Reference";
    GetPanel(0).FillKeyboardReference(*popup);
    // From here the window's widgets hold it, until it deletes itself as it closes.
    popup.release()->ShowAt(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY, 0, mWidgetManager);
}

void LevelEditor::RefreshPanels()
{
    for (auto& panel : mPanels)
        if (panel->mParent != nullptr)
            panel->RefreshFields();
}

EditorWidget* LevelEditor::GetRecentPanel() const
{
    EditorWidget* recent = nullptr;
    for (const auto& panel : mPanels) {
        if (panel->mParent == nullptr)
            continue;
        if (recent == nullptr || panel->mRecentStamp > recent->mRecentStamp)
            recent = panel.get();
    }
    return recent;
}

bool LevelEditor::IsMouseOverPanel() const
{
    if (mWidgetManager == nullptr)
        return false;
    return std::any_of(mPanels.begin(), mPanels.end(), [this](const std::unique_ptr<EditorWidget>& panel) {
        return panel->mParent != nullptr && panel->Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
    });
}

void LevelEditor::OpenRecentChoicesAtSelection(bool previewing)
{
    EditorWidget* panel = GetRecentPanel();
    if (panel == nullptr || !mCurrent || mWidgetManager == nullptr)
        return;
    if (panel->GetPanelObject() != mCurrent.Get())
        panel->RefreshFields();
    // The object's bounds as the editor shows them.
    const bool zoomed = IsDrawing3D() && mView.zoom != 1.0f;
    const auto toEditorX = [&](float x) {
        const float w = static_cast<float>(mWidth) / 2;
        return static_cast<int>(zoomed ? (x - mView.panX - w) * mView.zoom + w : x - mView.panX);
    };
    const auto toEditorY = [&](float y) {
        const float h = static_cast<float>(mHeight) / 2;
        return static_cast<int>(zoomed ? (y - mView.panY - h) * mView.zoom + h : y - mView.panY);
    };
    const int left = toEditorX(mCurrent->mLeft);
    const int right = toEditorX(mCurrent->mRight);
    const int top = toEditorY(mCurrent->mTop);
    const int bottom = toEditorY(mCurrent->mBottom);
    const int leftGap = left - PopupGap;
    const int rightGap = mWidth - (right + PopupGap);
    const int topGap = top - PopupGap;
    const int bottomGap = mHeight - (bottom + PopupGap);
    int x = mWidgetManager->mLastMouseX - mX;
    int y = mWidgetManager->mLastMouseY - mY;
    int anchor = 0;
    if (leftGap > PopupRoom || rightGap > PopupRoom) {
        y = (top + bottom) / 2;
        if (leftGap > rightGap && rightGap <= PopupRoom) {
            x = left - PopupGap;
            anchor = PopupAnchorRight | PopupAnchorCentreY;
        } else {
            x = right + PopupGap;
            anchor = PopupAnchorCentreY;
        }
    } else if (topGap > PopupRoom || bottomGap > PopupRoom) {
        x = (left + right) / 2;
        if (topGap > bottomGap && bottomGap <= PopupRoom) {
            y = top - PopupGap;
            anchor = PopupAnchorBottom | PopupAnchorCentreX;
        } else {
            y = bottom + PopupGap;
            anchor = PopupAnchorCentreX;
        }
    }
    panel->ShowChoicePopup(panel->GetRecentField(), previewing, mX + x, mY + y, anchor);
}

void LevelEditor::CopyGroupToSelection()
{
    if (mWidgetManager == nullptr)
        return;
    EditorWidget* source = nullptr;
    for (int i = 0; i < mPanelCount && source == nullptr; ++i) {
        EditorWidget& panel = GetPanel(i);
        if (panel.mParent != nullptr && panel.Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY))
            source = &panel;
    }
    if (source == nullptr)
        return;
    const int answer = AppInstance != nullptr
                           ? AppInstance->ShowMessageBox("Do you want to copy the current group of attributes to all "
                                                         "selected objects?",
                                                         "Copy Group Attributes?", MB_YESNOCANCEL | MB_ICONQUESTION)
                           : IDYES;
    if (answer != IDYES)
        return;
    TakeUndoSnapshot(false);
    source->WriteFieldsToSelection();
    MarkDirty();
}

bool LevelEditor::HasCurveProgram() const
{
    if (mCurveProgram.empty())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(ProgramPath(mCurveProgram), error);
}

bool LevelEditor::StartCurveProgram()
{
    CollectCurvePrograms();
    if (!HasCurveProgram())
        return false;
    const int child = Platform::SpawnProgram({ProgramPath(mCurveProgram)});
    if (child < 0)
        return false;
    mCurvePrograms.push_back(child);
    return true;
}

void LevelEditor::CollectCurvePrograms()
{
    std::erase_if(mCurvePrograms, [](int child) { return Platform::CollectProgram(child); });
}

} // namespace Kova
