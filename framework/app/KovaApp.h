#pragma once

#include "framework/app/InternetManager.h"
#include "framework/app/KovaAppBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Kova {

// The product layer between the framework and a game: the maker's name, the
// build's identity, the product's signature-tested properties file
// "properties\partner.xml", the crash reporter's texts and form fields,
// "-version", the distribution values in the registry, the update-check
// arithmetic, the ad list with its exit popup and a command line forwarded by
// a second instance.
class KovaApp : public KovaAppBase {
public:
    // The public half of the key that properties files are signed with, and
    // the build value signed with every file. The build's settings give them
    // (CMakeLists.txt); a test may use a key pair of its own.
    struct SignatureKey {
        std::string modulusHex;
        std::string exponentHex;
        std::uint32_t buildValue = 0;
    };

    static constexpr std::int64_t UpdateCheckInterval = 604800; // one week, in seconds

    // The distribution's referral id (crash text and report).
    std::string referId;
    // Seconds since 1970 of the last update check; 0: never.
    int lastUpdateCheckTime = 0;
    bool skipExitPopup = false;
    bool dontUpdate = false;
    int buildNumber = 0;
    std::string buildDate;
    SignatureKey signatureKey;
    // The ad list: read with the properties, its downloads run every update,
    // its popup may follow the main loop.
    std::unique_ptr<InternetManager> internetManager;

    KovaApp();
    ~KovaApp() override;

    void Init() override;
    void LoadProperties() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void HandleCommandSwitch(const std::string& name, const std::string& value) override;
    void OnUrlOpenSucceeded(const std::string& url) override;
    std::string GetCrashInfoText() const override;
    // "buildnum", "builddate" and "referid" (also when empty).
    void AddCrashReportFields(std::map<std::string, std::string>& fields) const override;
    void RunFrameUpdate() override;
    // The exit popup: not when skipped, only with a popup that asks to be
    // shown first, and then after about half of the runs.
    void AfterMainLoop() override;
    // True when "<path>.sig" holds the signature of the file's bytes (white
    // space left out) for this build.
    bool VerifyFileSignature(const Buffer& bytes, const std::string& path) override;
    // A command line forwarded by a second instance (WM_COPYDATA with the
    // Notify message's id as its code) goes to HandleForwardedCommandLine;
    // every WM_COPYDATA counts as handled.
    bool WindowProcHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Not done when switched off; done when never done or after a run that
    // did not end cleanly; otherwise once more than a week has passed.
    virtual bool IsUpdateCheckDue() const;
    virtual void StoreUpdateCheckTime();
    // The maker's page of further games in the browser, then the end of the run.
    void OpenMoreGamesAndQuit();
    // The game acts on a command line a second start handed over.
    virtual void HandleForwardedCommandLine(const std::wstring&) {}

protected:
    // Seconds since 1970.
    virtual std::int64_t CurrentTime() const;
};

} // namespace Kova
