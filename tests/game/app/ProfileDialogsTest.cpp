// The profile dialogs on a loaded application: the certificate of a new
// profile with its date, its missing cancel while no profile exists, its stamp
// coming down over the updates and the start of the game when it has dried;
// the rename dialog; the roster with the current profile first, a click,
// a double click and the deletion of lines.

#include "game/app/NewUserDialog.h"
#include "game/app/UserDialog.h"

#include "framework/graphics/Image.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "platform/Messages.h"
#include "game/app/AppDialogs.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "tests/game/app/AppScreensSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kova {
namespace {

using Test::LoadedApp;

std::vector<std::string> Lines(const UserDialog& roster)
{
    std::vector<std::string> lines;
    for (int i = 0; i < roster.GetList().GetLineCount(); ++i)
        lines.push_back(roster.GetList().GetLineText(i));
    return lines;
}

TEST(ProfileDialogs, TheCertificateIsDatedAndHasNoCancelWhileNoProfileExists)
{
    std::tm date{};
    date.tm_mon = 2;
    date.tm_mday = 7;
    date.tm_year = 126;
    EXPECT_EQ(NewUserDialog::FormatCertificateDate(date), "3 / 7 / 2026");

    LoadedApp loaded("");
    OrbwrightApp& app = *loaded.app;
    app.ShowNewUserDialog();
    auto* names = dynamic_cast<NewUserDialog*>(app.GetDialog(NewUserDialogId));
    ASSERT_NE(names, nullptr);
    ASSERT_TRUE(names->IsCertificate());
    EXPECT_FALSE(names->IsCancelShown());
    EXPECT_FALSE(names->mYesButton->mVisible) << "the certificate's own OK stands for it";
    ASSERT_NE(names->GetOkButton(), nullptr);
    const Image* certificate = Res::IMAGE_MM_CERTIFICATE;
    EXPECT_EQ(names->mWidth, certificate->GetWidth());
    EXPECT_EQ(names->mHeight, certificate->GetHeight());
    EXPECT_EQ(names->mX, (800 - certificate->GetWidth()) / 2) << "centred";
    loaded.Steps(60);
    EXPECT_EQ(names->mY, (600 - certificate->GetHeight()) / 2);
    EXPECT_EQ(names->GetEditWidget().mX, names->mX + 145);
    EXPECT_EQ(names->GetEditWidget().mY, names->mY + 180);
    EXPECT_EQ(names->GetOkButton()->mX, names->mX + 210);
    EXPECT_EQ(names->GetOkButton()->mY, names->mY + 263);
    EXPECT_EQ(app.widgetManager->mFocusWidget, &names->GetEditWidget());
    EXPECT_FALSE(names->GetDateText().empty());

    // Cancel is no way out without a profile: the note asks for a name.
    app.DialogButtonClicked(NewUserDialogId, Dialog::NoButtonId);
    ASSERT_NE(app.GetDialog(NewUserNoteId), nullptr);
    EXPECT_EQ(app.GetDialog(NewUserNoteId)->mDialogHeader, "Enter Your Name");
    EXPECT_EQ(app.GetDialog(NewUserDialogId), names);
    app.DialogButtonClicked(NewUserNoteId, Dialog::YesButtonId);
    EXPECT_EQ(app.widgetManager->mFocusWidget, &names->GetEditWidget()) << "the field has the focus again";

    // With a profile, a new certificate can be cancelled.
    app.SetProfile(app.GetProfileMgr()->AddProfile("Someone"));
    app.ShowNewUserDialog();
    auto* again = dynamic_cast<NewUserDialog*>(app.GetDialog(NewUserDialogId));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsCancelShown());
    EXPECT_EQ(again->mNoButton->mX, again->mX + 310);
    EXPECT_EQ(again->mNoButton->mY, again->mY + 365);
    EXPECT_EQ(again->mNoButton->mWidth, 150);
}

TEST(ProfileDialogs, TheStampComesDownThenTheLoadingScreenStartsTheGame)
{
    LoadedApp loaded("");
    OrbwrightApp& app = *loaded.app;
    auto* loading = dynamic_cast<Kova::Test::PlainLoadingScreen*>(app.GetLoadingScreen());
    ASSERT_NE(loading, nullptr);
    app.ShowNewUserDialog();
    auto* names = dynamic_cast<NewUserDialog*>(app.GetDialog(NewUserDialogId));
    ASSERT_NE(names, nullptr);
    loaded.Steps(60);

    names->SetName("  Wolf ");
    names->GetEditWidget().ProcessKey(VK_RETURN, 0);
    ASSERT_NE(app.GetProfile(), nullptr);
    EXPECT_EQ(app.GetProfile()->GetName(), "Wolf");
    EXPECT_EQ(names->GetStampCounter(), 1);
    EXPECT_TRUE(names->GetOkButton()->mDisabled);
    EXPECT_EQ(app.GetDialog(NewUserDialogId), names) << "it stays for its stamp";

    // Enter does nothing more while the stamp comes down.
    names->GetEditWidget().ProcessKey(VK_RETURN, 0);
    EXPECT_EQ(app.GetDialog(NewUserNoteId), nullptr) << "no name conflict with itself";

    // 3 down to 1 over the first 20 updates, then 1.
    struct Sample {
        int counter;
        double scale;
    };
    const Sample samples[] = {{1, 2.9}, {5, 2.5}, {10, 2.0}, {19, 1.1}, {20, 1.0}, {50, 1.0}};
    for (const Sample& sample : samples) {
        while (names->GetStampCounter() < sample.counter)
            loaded.Steps(1);
        EXPECT_NEAR(NewUserDialog::StampScale(names->GetStampCounter()), sample.scale, 1e-9) << sample.counter;
    }
    while (names->GetStampCounter() < 74)
        loaded.Steps(1);
    EXPECT_EQ(loading->startCountdown, 0);
    EXPECT_NE(app.GetDialog(NewUserDialogId), nullptr);
    loaded.Steps(1);
    EXPECT_EQ(loading->startCountdown, 20) << "update 75 hands over to the loading screen";
    EXPECT_EQ(app.GetDialog(NewUserDialogId), nullptr) << "and the certificate goes";
}

TEST(ProfileDialogs, AStampWithoutAProfileStartsNothing)
{
    LoadedApp loaded("");
    OrbwrightApp& app = *loaded.app;
    auto* loading = dynamic_cast<Kova::Test::PlainLoadingScreen*>(app.GetLoadingScreen());
    ASSERT_NE(loading, nullptr);
    app.ShowNewUserDialog();
    auto* names = dynamic_cast<NewUserDialog*>(app.GetDialog(NewUserDialogId));
    ASSERT_NE(names, nullptr);
    names->StartStamp();
    for (int i = 0; i < 74; ++i)
        names->Update();
    EXPECT_EQ(names->GetStampCounter(), 0);
    EXPECT_EQ(loading->startCountdown, 0);
    EXPECT_EQ(app.GetDialog(NewUserDialogId), names);
}

TEST(ProfileDialogs, TheRenameDialogIsPlainAndTakesOnlyNameCharacters)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowRenameUserDialog(app.GetProfile());
    auto* names = dynamic_cast<NewUserDialog*>(app.GetDialog(RenameUserDialogId));
    ASSERT_NE(names, nullptr);
    EXPECT_FALSE(names->IsCertificate());
    EXPECT_EQ(names->mDialogHeader, "Rename User");
    EXPECT_EQ(names->mDialogLines, "Please enter your name.");
    EXPECT_TRUE(names->IsCancelShown());
    EXPECT_EQ(names->GetName(), "Tester");
    EXPECT_GE(names->mWidth, 300) << "300, or what its header needs";
    EXPECT_EQ(names->GetEditWidget().mX, names->mX + 48);
    EXPECT_EQ(names->GetEditWidget().mY, names->mY + 105);
    EXPECT_EQ(names->GetEditWidget().mWidth, names->mWidth - 96);
    EditWidget& edit = names->GetEditWidget();
    edit.mCursor = static_cast<int>(edit.mText.size());
    edit.mAnchor = EditWidget::NoAnchor;
    for (const char c : std::string("-_( 2"))
        edit.ProcessKey(0, c);
    EXPECT_EQ(names->GetName(), "Tester 2");
}

TEST(ProfileDialogs, TheRosterListsTheCurrentProfileFirstAndDeletionSelectsANeighbour)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    for (const char* name : {"Alpha", "Zed", "Beta"})
        ASSERT_NE(app.GetProfileMgr()->AddProfile(name), nullptr);
    app.GetProfileMgr()->Save();
    app.ShowMainMenu();
    app.ShowUserDialog();
    auto* roster = dynamic_cast<UserDialog*>(app.GetDialog(UserDialogId));
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(roster->mDialogHeader, "WHO ARE YOU?");
    EXPECT_TRUE(roster->mChainsShown);
    EXPECT_EQ(Lines(*roster), (std::vector<std::string>{"Tester", "Alpha", "Beta", "Zed"}));
    EXPECT_EQ(roster->GetSelectedName(), "Tester");
    EXPECT_FALSE(roster->IsScrollbarShown()) << "four lines fit";
    EXPECT_EQ(roster->GetList().mHeight, 155);

    // Deleting the first line (the current profile) selects the new first.
    app.ConfirmDeleteUser(roster->GetSelectedName());
    app.DialogButtonClicked(DeleteUserDialogId, Dialog::YesButtonId);
    EXPECT_EQ(Lines(*roster), (std::vector<std::string>{"Alpha", "Beta", "Zed"}));
    EXPECT_EQ(roster->GetSelectedName(), "Alpha");
    ASSERT_NE(app.GetProfile(), nullptr);
    EXPECT_EQ(app.GetProfile()->GetName(), "Alpha");

    // Deleting a later line selects the one before it; the current profile stays.
    roster->ListLineClicked(0, 2, 1);
    EXPECT_EQ(roster->GetSelectedName(), "Zed");
    app.ConfirmDeleteUser(roster->GetSelectedName());
    app.DialogButtonClicked(DeleteUserDialogId, Dialog::YesButtonId);
    EXPECT_EQ(Lines(*roster), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(roster->GetSelectedName(), "Beta");
    EXPECT_EQ(app.GetProfile()->GetName(), "Alpha");
    {
        ProfileMgr stored;
        stored.Load();
        EXPECT_EQ(stored.GetProfiles().size(), 2u) << "the list file follows";
    }

    // A double click chooses at once.
    roster->ListLineClicked(0, 1, 2);
    EXPECT_EQ(app.GetProfile()->GetName(), "Beta");
    EXPECT_EQ(app.GetDialog(UserDialogId), nullptr);
}

TEST(ProfileDialogs, TheRostersButtonsOpenTheirDialogsAndItsScrollBarShowsForALongList)
{
    LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    for (int i = 0; i < 12; ++i)
        ASSERT_NE(app.GetProfileMgr()->AddProfile("Player " + std::to_string(i)), nullptr);
    app.ShowMainMenu();
    app.ShowUserDialog();
    auto* roster = dynamic_cast<UserDialog*>(app.GetDialog(UserDialogId));
    ASSERT_NE(roster, nullptr);
    EXPECT_TRUE(roster->IsScrollbarShown());
    EXPECT_EQ(roster->GetList().mWidth, roster->GetContentWidth() - 20 - 36);

    roster->ButtonClicked(UserDialog::RenameId);
    auto* rename = dynamic_cast<NewUserDialog*>(app.GetDialog(RenameUserDialogId));
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->GetName(), "Tester");
    roster->ButtonClicked(UserDialog::DeleteId);
    ASSERT_NE(app.GetDialog(DeleteUserDialogId), nullptr);
    EXPECT_NE(app.GetDialog(DeleteUserDialogId)->mDialogLines.find("'Tester'"), std::string::npos);
    roster->ButtonClicked(UserDialog::CreateId);
    auto* create = dynamic_cast<NewUserDialog*>(app.GetDialog(NewUserDialogId));
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->IsCertificate());
}

} // namespace
} // namespace Kova
