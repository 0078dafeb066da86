#pragma once
// The crash reporter's three windows, built in code on the platform's own
// windows and controls (the game's display may be what broke): the crash
// dialog ("SEHWindow") with the crash text, the description window
// ("SubmitInfoWindow") and the upload's progress window ("SEHProgressWindow"),
// whose Abort stops the transfer.

#include "framework/app/CrashReport.h"

namespace Kova {

// The ids of the windows' controls.
enum CrashControlId : int {
    CrashHeaderEditId = 101,
    CrashTextEditId,
    CrashSendButtonId,
    CrashCloseButtonId,
    CrashHelpEditId,
    CrashUserEditId,
    CrashContinueButtonId,
    CrashAbortButtonId,
    CrashProgressEditId,
    CrashProgressAbortButtonId,
};

// Shows the crash dialog on the calling thread and runs its messages until
// the user closes it, gives up, or the report was sent or aborted; every
// window it made is gone when it returns.
void ShowCrashDialog(CrashReport& report, HTTPTransfer& transfer);

} // namespace Kova
