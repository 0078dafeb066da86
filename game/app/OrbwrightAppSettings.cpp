// The game's settings, its command line, the hand-over of a replay file from
// a second start, and the music the board and the screens ask for.

#include "game/app/OrbwrightApp.h"

#include "game/app/MusicSelection.h"
#include "game/app/ReplayHandOver.h"
#include "game/players/PlayerInfo.h"
#include "platform/Registry.h"
#include "platform/Window.h"

#include <algorithm>

namespace Kova {

namespace {

constexpr const char* ReplayExtension = ".vodr";
constexpr int DefaultFeverPercent = 85;

// Volumes are stored in whole percent, like the framework's: 0.57 stays 57
// although 0.57 x 100 is a hair below 57 in binary.
int VolumePercent(double volume)
{
    return static_cast<int>(volume * 100.0 + 1e-6);
}

} // namespace

void OrbwrightApp::LoadSettings()
{
    KovaApp::LoadSettings();
    int fever = DefaultFeverPercent;
    ReadSettingInt("FeverVolume", fever);
    mMusic.SetFeverVolume(fever * 0.01);

    int stage = 0;
    int level = 0;
    ReadSettingInt("MaxStage", stage);
    ReadSettingInt("MaxLevel", level);
    if (stage < mMaxStage) {
        mMaxLevel = level;
    } else if (stage > mMaxStage) {
        mMaxStage = stage;
        mMaxLevel = level;
    } else {
        mMaxLevel = std::max(mMaxLevel, level);
    }
}

void OrbwrightApp::SaveSettings()
{
    if (IsScreenSaverMode())
        return;
    KovaApp::SaveSettings();
    WriteSettingInt("FeverVolume", VolumePercent(mMusic.GetFeverVolume()));
    WriteSettingInt("MaxStage", mMaxStage);
    WriteSettingInt("MaxLevel", mMaxLevel);
    if (mProfile != nullptr) {
        WriteSettingString("CurUser", mProfile->GetName());
        mProfile->SaveIfDirty();
    }
}

void OrbwrightApp::UpdateMaxProgress()
{
    if (mProfile == nullptr)
        return;
    if (mMaxStage < mProfile->mFurthestStage) {
        mMaxStage = mProfile->mFurthestStage;
        mMaxLevel = mProfile->mFurthestLevel;
    } else if (mMaxStage == mProfile->mFurthestStage) {
        mMaxLevel = std::max(mMaxLevel, mProfile->mFurthestLevel);
    }
}

bool OrbwrightApp::WriteRunPath(const std::string& keyPath, const std::string& text)
{
    const std::size_t split = keyPath.rfind('\\');
    const std::string keyName = split == std::string::npos ? std::string() : keyPath.substr(0, split);
    const std::string valueName = split == std::string::npos ? keyPath : keyPath.substr(split + 1);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY | KEY_SET_VALUE,
                      &key) != ERROR_SUCCESS &&
        RegCreateKeyExA(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The stored size is the text's length: no terminating zero is counted.
    RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                   static_cast<DWORD>(text.size()));
    RegCloseKey(key);
    return true;
}

void OrbwrightApp::HandleCommandSwitch(const std::string& name, const std::string& value)
{
    if (name == "-replay") {
        mPendingReplayPath = value;
    } else if (name.find(ReplayExtension) != std::string::npos) {
        // A replay file opened from the desktop comes as a bare path.
        mPendingReplayPath = value.empty() ? name : name + "=" + value;
    } else if (mParsingForwardedLine) {
        // Another start's other switches are not this run's: a typo there must not end the running game.
    } else {
        KovaApp::HandleCommandSwitch(name, value);
    }
}

void OrbwrightApp::NotifyRunningInstance()
{
    if (mPendingReplayPath.empty() || !instance.singleInstanceOnly) {
        KovaApp::NotifyRunningInstance();
        return;
    }
    if (instance.notifyMessage != 0) {
        WriteHandOverFile(mPendingReplayPath);
        PostMessageA(HWND_BROADCAST, instance.notifyMessage, ReplayHandOverCode, 0);
    }
    ExitProgram(ExitSuccess);
}

void OrbwrightApp::HandleInstanceMessage(int code, LPARAM lParam)
{
    if (code != ReplayHandOverCode) {
        KovaApp::HandleInstanceMessage(code, lParam);
        return;
    }
    std::string path;
    if (TakeHandOverFile(path)) {
        mPendingReplayPath = path;
        if (!mPendingReplayPath.empty())
            PlayReplay(true, nullptr);
    }
    KovaApp::HandleInstanceMessage(0, lParam);
}

void OrbwrightApp::HandleForwardedCommandLine(const std::wstring& text)
{
    mParsingForwardedLine = true;
    ParseCommandLineText(Utf16ToUtf8(text));
    mParsingForwardedLine = false;
    if (!mPendingReplayPath.empty())
        PlayReplay(true, nullptr);
}

// ---- Music -----------------------------------------------------------------------

void OrbwrightApp::SetMusicVolume(double volume)
{
    // The fever song plays at the fever volume; the music volume is still
    // kept for the next song and for the settings, and muting still silences.
    MusicSelection* selection = mMusic.GetSelection();
    if (selection != nullptr && selection->GetCurrentCode() == MusicSelection::FeverCode) {
        volumes.musicVolume = volume;
        selection->ApplyFeverVolume();
        return;
    }
    KovaApp::SetMusicVolume(volume);
}

} // namespace Kova
