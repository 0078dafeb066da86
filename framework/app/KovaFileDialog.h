#pragma once

#include "framework/widgets/FileDialog.h"

namespace Kova {

// The file dialog as the application shows it: between its popup hooks, owned
// by its main window, and with an outcome that a demo records and replays, so
// that playback shows nothing and gets the recorded choice.
class KovaFileDialog : public FileDialog {
public:
    // A played-back demo names at most this many files.
    static constexpr int MaxReplayedResults = 256;

    using FileDialog::FileDialog;

    bool Show(HWND owner = nullptr) override;
};

} // namespace Kova
