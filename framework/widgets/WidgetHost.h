#pragma once

#include "platform/Messages.h"

#include <string>

namespace Kova {

class DialogListener;

// What the widget toolkit asks of the application object that owns the
// widget manager. The application implements it; tests use a small fake.
class WidgetHost {
public:
    // Cursor ids: 0 arrow, 1 hand, 2 drag, 3 text.
    static constexpr int CursorArrow = 0;
    static constexpr int CursorHand = 1;
    static constexpr int CursorDrag = 2;
    static constexpr int CursorText = 3;

    virtual ~WidgetHost() = default;

    // Stores the cursor id and shows that cursor at once.
    virtual void SetCursor(int cursorId) = 0;
    // The display draws through the 3D renderer.
    virtual bool Is3DAccelerated() const = 0;

    // The rest have defaults that stand for an application without that
    // service, so that a host fake overrides only what its test uses.

    // The user-visible text with that id, or the default.
    virtual std::string GetStringPropertyOrDefault(const std::string& /*id*/, const std::string& defaultText) const
    {
        return defaultText;
    }
    // Where dialogs report when their owner names no listener.
    virtual DialogListener* GetDefaultDialogListener() { return nullptr; }
    // One step of the application's loop; false once it is shutting down.
    virtual bool LoopStep(bool* /*updated*/ = nullptr) { return false; }
    // Closes the application's dialog open under the id (and deletes it once
    // the loop has unwound); false when none is open there.
    virtual bool CloseDialogById(int /*dialogId*/) { return false; }
    // Windows-1252 text, kept equal between demo recording and playback.
    virtual void CopyToClipboard(const std::string& /*text*/) {}
    virtual std::string GetClipboardText() { return std::string(); }
    // Edit fields take typed characters up to 255, else up to 127.
    virtual bool AllowsExtendedCharacters() const { return true; }
    // Edit fields keep a system caret at their position (tablet computers).
    virtual bool UsesSystemCaret() const { return false; }
    virtual HWND GetMainWindow() { return nullptr; }
};

// The process-wide application the toolkit reaches outside a widget tree (a
// dialog's button labels and default listener); null when there is none.
WidgetHost* GetWidgetHost();
void SetWidgetHost(WidgetHost* host);

} // namespace Kova
