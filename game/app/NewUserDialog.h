#pragma once
// The name of a new profile, or a new name for one. A new profile's dialog is
// a certificate dated today that is stamped once the name is accepted; the
// game goes on from the loading screen or the menu when the stamp has dried.
// The rename dialog is a plain skinned one.

#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/widgets/WidgetListeners.h"
#include "game/controls/GlimoraDialog.h"

#include <ctime>
#include <memory>
#include <string>

namespace Kova {

class EditWidget;
class GlimoraButton;
class OrbwrightApp;

enum class NameDialogKind { NewProfile, Rename };

class NewUserDialog : public GlimoraDialog, public EditListener {
public:
    static constexpr int PlainWidth = 300;
    // Updates the stamp takes to come down, and until the game goes on.
    static constexpr int StampLandUpdates = 20;
    static constexpr int StampDoneUpdate = 75;
    static constexpr int StartCountdownUpdates = 20;

    // The certificate's places, from its top-left corner.
    static constexpr int FieldX = 145;
    static constexpr int FieldY = 180;
    static constexpr int OkX = 210;
    static constexpr int OkY = 263;
    static constexpr int StampX = 250;
    static constexpr int StampY = 305;
    // Painted behind the cancel button while it shows.
    static constexpr Rect CancelBacking{307, 356, 136, 50};
    static constexpr Color CancelBackingColor{0xD6, 0xCF, 0xC0};
    // The plate round that patch, in its colour inside a darker rim, drawn with the button only: the patch
    // alone would show as a box above the button, and a plate in the picture would stand empty on the first
    // certificate, which has no cancel.
    static constexpr Rect CancelPlate{296, 346, 178, 64};
    static constexpr int CancelPlateRim = 2;
    static constexpr Color CancelPlateRimColor{0xB8, 0xA8, 0x78};

    NewUserDialog(OrbwrightApp& app, NameDialogKind kind, bool certificate, bool cancelAllowed);
    ~NewUserDialog() override;

    // "month / day / year".
    static std::string FormatCertificateDate(const std::tm& date);
    // The stamp's size while it comes down: 3 to 1 over its first updates.
    static double StampScale(int counter);

    // The width the dialog is made with.
    int GetMadeWidth() const;
    bool IsCertificate() const { return mCertificate; }
    bool IsCancelShown() const;
    // Cursor at the end, all selected.
    void SetName(const std::string& name);
    const std::string& GetName() const;
    std::string GetCleanName() const;
    void FocusNameField();
    // The name was taken: the profile exists and the stamp comes down.
    void StartStamp();
    int GetStampCounter() const { return mStampCounter; }
    const std::string& GetDateText() const { return mDateText; }
    EditWidget& GetEditWidget() const { return *mEdit; }
    GlimoraButton* GetOkButton() const { return mOkButton.get(); }

    int GetPreferredHeight(int width) override;
    void Resize(int x, int y, int width, int height) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void DrawOverlay(Graphics& g) override;
    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void ZOrderChanged() override;

    void EditTextEntered(int id, const std::string& text) override;
    bool IsCharAllowed(int id, char ch) override;

protected:
    void SetTakesInput(bool on) override;

private:
    void StampDried();

    OrbwrightApp& mApp;
    const bool mCertificate;
    std::unique_ptr<EditWidget> mEdit;
    std::unique_ptr<GlimoraButton> mOkButton;  // the certificate's own
    std::string mDateText;
    int mStampCounter = 0;  // 0: not stamped
};

} // namespace Kova
