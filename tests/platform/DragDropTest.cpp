// A drop on a window, as SDL reports it (its begin, each file, its end),
// reaches the window's handler as one file-list block with UTF-8 names.

#include "platform/DragDrop.h"

#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void PushDrop(Uint32 type, Uint32 windowId, const char* file)
{
    SDL_Event e{};
    e.type = type;
    e.drop.windowID = windowId;
    // SDL frees the name it hands over; so does the translation.
    e.drop.file = file != nullptr ? SDL_strdup(file) : nullptr;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

TEST(DragDrop, ADropBecomesOneFileListBlockForTheWindowsHandler)
{
    ASSERT_TRUE(Platform::EnsureVideo());
    static const bool registered = [] {
        WNDCLASSA plain{};
        plain.lpfnWndProc = PlainProc;
        plain.lpszClassName = "DragDropTest";
        return RegisterClassA(&plain) != 0;
    }();
    ASSERT_TRUE(registered);
    HWND window = CreateWindowExA(0, "DragDropTest", "Drop", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    const Uint32 id = SDL_GetWindowID(Platform::GetSDLWindow(window));
    Pump();

    std::vector<std::vector<std::uint8_t>> blocks;
    Platform::RegisterFileDrop(window, [&](const std::vector<std::uint8_t>& block) { blocks.push_back(block); });
    PushDrop(SDL_DROPBEGIN, id, nullptr);
    PushDrop(SDL_DROPFILE, id, "/tmp/\xD0\xB6.VODR");
    PushDrop(SDL_DROPFILE, id, "/tmp/b.txt");
    PushDrop(SDL_DROPCOMPLETE, id, nullptr);
    Pump();
    ASSERT_EQ(blocks.size(), 1u);
    const std::vector<std::uint8_t>& block = blocks.front();
    ASSERT_GT(block.size(), Platform::FileDropHeaderSize);
    EXPECT_EQ(block[0], 20) << "the list follows the header";
    EXPECT_EQ(block[16], 0) << "narrow (UTF-8) names";
    const std::string list(block.begin() + 20, block.end());
    EXPECT_EQ(list, std::string("/tmp/\xD0\xB6.VODR\0/tmp/b.txt\0\0", 25));

    // Dropped text is no file; a revoked window gets nothing.
    Platform::RevokeFileDrop(window);
    PushDrop(SDL_DROPBEGIN, id, nullptr);
    PushDrop(SDL_DROPFILE, id, "/tmp/c.vodr");
    PushDrop(SDL_DROPCOMPLETE, id, nullptr);
    Pump();
    EXPECT_EQ(blocks.size(), 1u);
    DestroyWindow(window);
    Pump();
}

} // namespace
