#include "platform/Clipboard.h"

#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();

TEST(Clipboard, TextCrossesAsUtf8BothWays)
{
    ASSERT_TRUE(Platform::SetClipboardText("caf\xe9 \x80"));
    char* const utf8 = SDL_GetClipboardText();
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(std::string(utf8), "caf\xc3\xa9 \xe2\x82\xac");
    SDL_free(utf8);
    EXPECT_EQ(Platform::GetClipboardText(), "caf\xe9 \x80");

    // What Windows-1252 lacks comes back as '?'.
    ASSERT_EQ(SDL_SetClipboardText("\xe4\xb8\xad!"), 0);
    EXPECT_EQ(Platform::GetClipboardText(), "?!");

    ASSERT_TRUE(Platform::SetClipboardText(std::string("cut\0here", 8)));
    EXPECT_EQ(Platform::GetClipboardText(), "cut") << "text stops at a zero byte";

    ASSERT_TRUE(Platform::SetClipboardText(""));
    EXPECT_EQ(Platform::GetClipboardText(), "");
}

TEST(Clipboard, OnlyTheVideoThreadReachesIt)
{
    ASSERT_TRUE(Platform::EnsureVideo());
    ASSERT_TRUE(Platform::SetClipboardText("main"));
    std::thread other([] {
        EXPECT_FALSE(Platform::SetClipboardText("other"));
        EXPECT_EQ(Platform::GetClipboardText(), "");
    });
    other.join();
    EXPECT_EQ(Platform::GetClipboardText(), "main");
}

} // namespace
