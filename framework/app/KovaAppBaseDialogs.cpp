// Dialogs by id, the two standard buttons of a dialog as application
// buttons, native message boxes and popups, and the deletion of widgets once
// the loop has unwound out of their handlers.

#include "framework/app/KovaAppBase.h"

#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/DDInterface.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <ctime>

namespace Kova {

// ---- Dialogs by id ---------------------------------------------------------------------

std::unique_ptr<Dialog> KovaAppBase::CreateDialogObject(int id, bool modal, const std::string& header,
                                                        const std::string& lines, const std::string& footer,
                                                        int buttonMode)
{
    return std::make_unique<Dialog>(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* KovaAppBase::ShowDialogById(int id, bool modal, const std::string& header, const std::string& lines,
                                    const std::string& footer, int buttonMode)
{
    CloseDialogById(id);
    Dialog* dialog = CreateDialogObject(id, modal, header, lines, footer, buttonMode).release();
    AddDialogById(id, dialog);
    return dialog;
}

Dialog* KovaAppBase::GetDialog(int id) const
{
    const auto found = dialogs.dialogMap.find(id);
    return found == dialogs.dialogMap.end() ? nullptr : found->second;
}

void KovaAppBase::AddDialog(Dialog* dialog)
{
    AddDialogById(dialog->mId, dialog);
}

void KovaAppBase::AddDialogById(int id, Dialog* dialog)
{
    assert(dialog != nullptr);
    // Closing it would queue the very dialog being opened for deletion.
    if (GetDialog(id) == dialog)
        return;
    CloseDialogById(id);
    if (dialog->mWidth == 0) {
        const int dialogWidth = screen.width / 2;
        const int dialogHeight = dialog->GetPreferredHeight(dialogWidth);
        dialog->Resize((screen.width - dialogWidth) / 2, screen.height / 5, dialogWidth, dialogHeight);
    }
    dialogs.dialogMap[id] = dialog;
    dialogs.dialogList.push_back(dialog);
    widgetManager->AddChild(dialog);
    if (dialog->IsModal()) {
        widgetManager->PushModalWidgetDefault(dialog);
        ModalOpen();
    }
}

void KovaAppBase::CloseDialog(Dialog* dialog)
{
    CloseDialogById(dialog->mId);
}

bool KovaAppBase::CloseDialogById(int id)
{
    return CloseDialogEx(id, true, true);
}

bool KovaAppBase::CloseDialogEx(int id, bool remove, bool deleteDialog)
{
    const auto found = dialogs.dialogMap.find(id);
    if (found == dialogs.dialogMap.end())
        return false;
    Dialog* dialog = found->second;
    if (dialog->mResult == Dialog::NoResult)
        dialog->mResult = 0;
    const auto listed = std::find(dialogs.dialogList.begin(), dialogs.dialogList.end(), dialog);
    if (listed != dialogs.dialogList.end())
        dialogs.dialogList.erase(listed);
    dialogs.dialogMap.erase(found);
    if (remove || deleteDialog)
        widgetManager->RemoveChild(dialog);
    if (dialog->IsModal()) {
        ModalClose();
        widgetManager->PopModalWidget(dialog);
    }
    // Its own button handler may be what closed it: it goes once that has returned.
    if (deleteDialog)
        DeleteWidgetLater(dialog);
    return true;
}

int KovaAppBase::GetDialogCount() const
{
    return static_cast<int>(dialogs.dialogList.size());
}

void KovaAppBase::CloseAllDialogs()
{
    // One dialog may be open under two ids: each is deleted once.
    std::vector<Dialog*> open;
    for (Dialog* dialog : dialogs.dialogList)
        if (std::find(open.begin(), open.end(), dialog) == open.end())
            open.push_back(dialog);
    dialogs.dialogMap.clear();
    dialogs.dialogList.clear();
    for (Dialog* dialog : open) {
        widgetManager->RemoveChild(dialog);
        if (dialog->IsModal())
            widgetManager->PopModalWidget(dialog);
        widgetsToDelete.remove_if([dialog](const auto& entry) { return entry.second == dialog; });
        delete dialog;
    }
    // What is still waiting for the loop to unwind goes now.
    while (!widgetsToDelete.empty()) {
        Widget* widget = widgetsToDelete.front().second;
        widgetsToDelete.pop_front();
        delete widget;
    }
}

// ---- Dialog buttons ------------------------------------------------------------------

void KovaAppBase::DialogButtonPressed(int dialogId, int buttonId)
{
    if (buttonId == Dialog::YesButtonId)
        ButtonPressed(dialogId + 2000);
    else if (buttonId == Dialog::NoButtonId)
        ButtonPressed(dialogId + 3000);
}

void KovaAppBase::DialogButtonClicked(int dialogId, int buttonId)
{
    if (buttonId == Dialog::YesButtonId)
        ButtonClicked(dialogId + 2000);
    else if (buttonId == Dialog::NoButtonId)
        ButtonClicked(dialogId + 3000);
}

// ---- Popups and deferred deletion -------------------------------------------------

void KovaAppBase::PopupBegin()
{
    if (!screen.activeWindowed && display && display->directDraw) {
        display->directDraw->FlipToGDISurface();
        input.nativePopupShowing = true;
    }
}

void KovaAppBase::PopupEnd()
{
    if (!screen.activeWindowed)
        input.nativePopupShowing = false;
    ResetFrameTimer();
    ResetKeyStates();
    if (widgetManager->mHeldButtons != 0) {
        widgetManager->ReleaseMouseCapture();
        ReleaseCapture();
    }
}

int KovaAppBase::ShowMessageBox(const std::string& text, const std::string& caption, UINT type)
{
    if (screenSaver.screenSaverMode) {
        WriteScreenSaverError(text);
        return IDOK;
    }
    PopupBegin();
    const int answer = MessageBoxA(mainWindow, text.c_str(), caption.c_str(), type);
    PopupEnd();
    return answer;
}

int KovaAppBase::ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT type)
{
    if (screenSaver.screenSaverMode) {
        WriteScreenSaverError(WideToNarrow(text));
        return IDOK;
    }
    PopupBegin();
    const int answer = MessageBoxW(mainWindow, text.c_str(), caption.c_str(), type);
    PopupEnd();
    return answer;
}

void KovaAppBase::ShowPopup(const std::string& text)
{
    if (screenSaver.screenSaverMode) {
        WriteScreenSaverError(text);
        return;
    }
    PopupBegin();
    if (!run.shutdownRequested) {
        const std::string caption = GetStringPropertyOrDefault("FATAL_ERROR", "FATAL ERROR");
        MessageBoxA(mainWindow, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    }
    PopupEnd();
}

void KovaAppBase::ShowPopupWide(const std::wstring& text)
{
    if (screenSaver.screenSaverMode) {
        WriteScreenSaverError(WideToNarrow(text));
        return;
    }
    PopupBegin();
    if (!run.shutdownRequested) {
        const std::wstring caption = NarrowToWide(GetStringPropertyOrDefault("FATAL_ERROR", "FATAL ERROR"));
        MessageBoxW(mainWindow, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    }
    PopupEnd();
}

void KovaAppBase::WriteScreenSaverError(const std::string& text)
{
    const std::string folder = GetAppDataFolder();
    if (!folder.empty())
        MakeDirectoryPath(folder);
    const std::string path = folder + "ScrError.txt";
    FILE* file = Platform::OpenFile(path, firstScreenSaverErrorWritten ? "a+" : "w");
    if (file == nullptr)
        return;
    firstScreenSaverErrorWritten = true;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[16];
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    std::fprintf(file, "%s %s %u\n", text.c_str(), clock, static_cast<unsigned>(GetTickCount()));
    std::fclose(file);
}

void KovaAppBase::DeleteWidgetLater(Widget* widget)
{
    // Asked again, it waits for the shallower of the two asks.
    for (auto& [depth, queued] : widgetsToDelete) {
        if (queued == widget) {
            depth = std::min(depth, timing.loopDepth);
            return;
        }
    }
    widgetsToDelete.emplace_back(timing.loopDepth, widget);
}

void KovaAppBase::DeleteQueuedWidgets()
{
    for (auto it = widgetsToDelete.begin(); it != widgetsToDelete.end();) {
        if (it->first >= timing.loopDepth) {
            Widget* widget = it->second;
            it = widgetsToDelete.erase(it);
            delete widget;
        } else {
            ++it;
        }
    }
}

} // namespace Kova
