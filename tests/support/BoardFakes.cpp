#include "tests/support/BoardFakes.h"

#include "framework/resources/ImageLib.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "platform/Process.h"

#include <filesystem>
#include <fstream>

namespace Kova::Test {

ScriptedRules::ScriptedRules(Board& board) : mBoard(board)
{
}

ScriptedRules::~ScriptedRules()
{
    if (onDestroy)
        onDestroy();
}

void ScriptedRules::Reset(bool full, bool /*keepPlayers*/)
{
    calls.push_back(full ? "Reset full" : "Reset");
    if (onReset)
        onReset();
}

void ScriptedRules::StartLevel(TrophyInfo* challenge)
{
    calls.push_back(challenge != nullptr ? "StartLevel challenge" : "StartLevel");
}

Ball* ScriptedRules::Fire(float angle)
{
    mBoard.mMatch.LoadBallIntoGun(mFlow.mMagicHat);
    mBoard.mMatch.GetWorld().GetGun()->SetAimAngle(angle, true);
    RefPtr<Ball> ball = mBoard.mMatch.GetWorld().GetGun()->FireBall();
    mBoard.AddPhysObj(ball.Get());
    mFlow.mState = RulesBallInPlay;
    mFlow.mStateSteps = 0;
    return ball.Get();
}

void ScriptedRules::Update()
{
    const int step = updates++;
    ++mFlow.mStateSteps;
    for (const ScriptedShot& shot : shots)
        if (shot.step == step)
            Fire(shot.angle);
    if (onUpdate)
        onUpdate();
}

void ScriptedRules::HandleCollisions(std::vector<BallContact>& contacts)
{
    if (recordContacts) {
        std::vector<ContactRecord> records;
        for (const BallContact& contact : contacts)
            records.push_back(
                {updates - 1, contact.mBall->mSerial, contact.mObject->mSerial, contact.mObject->mShapeKind});
        contactLog.push_back(std::move(records));
    }
    contacts.clear();
}

void ScriptedRules::StartSlowMotion()
{
    calls.push_back("StartSlowMotion");
    if (!startsSlowMotion)
        return;
    mBoard.mMatch.SetSlowMotion(true, 100);
    mBoard.mMatch.slowMotion.mSlowRampDelay = 100;
    mBoard.mMatch.zoom.mZoomRequested = true;
}

void ScriptedRules::PlaySigh()
{
    ++sighs;
}

void ScriptedRules::OnSlowMotionOff()
{
    ++slowMotionOffs;
}

void ScriptedRules::ReadInput(const MatchInput& input)
{
    using Kind = MatchInput::Action::Kind;
    for (const MatchInput::Action& action : input.actions) {
        switch (action.kind) {
        case Kind::Press:
            ++presses;
            calls.push_back("Press " + std::to_string(action.value));
            break;
        case Kind::Release:
            calls.push_back("Release " + std::to_string(action.value));
            break;
        case Kind::Move:
            calls.push_back("Move");
            break;
        case Kind::Drag:
            calls.push_back("Drag");
            break;
        case Kind::Turn:
            calls.push_back("Turn " + std::to_string(action.value));
            break;
        }
    }
    if (onReadInput)
        onReadInput();
}

void ScriptedRules::AimWithHeldKeys(const MatchInput& input)
{
    constexpr int KeyLeft = 37;
    constexpr int KeyRight = 39;
    if (input.IsKeyDown(KeyLeft))
        calls.push_back("Held left");
    if (input.IsKeyDown(KeyRight))
        calls.push_back("Held right");
}

void ScriptedRules::SetPlayerCharacters(int first, int second, bool chosen)
{
    mPlayers.mCharacters = {first, second};
    lastCharactersChosen = chosen;
}

Board::RulesFactory MakeScriptedRules(ScriptedRules** made)
{
    return [made](Board& board) {
        auto rules = std::make_unique<ScriptedRules>(board);
        if (made != nullptr)
            *made = rules.get();
        return rules;
    };
}

std::string FakeBoardHost::PickRandomLevel(bool exclude)
{
    randomExcludes.push_back(exclude);
    if (randomLevels.empty())
        return {};
    std::string name = randomLevels.front();
    randomLevels.erase(randomLevels.begin());
    return name;
}

void FakeBoardHost::StopMusicTrack(int /*track*/)
{
    ++stopMusicCalls;
    if (onStopMusic)
        onStopMusic();
}

void FakeBoardHost::ShowMessageDialog(int id, const std::string& header, const std::string& text,
                                      const std::string& footer, int buttonMode)
{
    messages.push_back(std::to_string(id) + "|" + header + "|" + text + "|" + footer + "|" +
                       std::to_string(buttonMode));
}

BoardTestApp::BoardTestApp()
{
    product.productName = "BoardTest";
    product.registryKey = "TestMaker\\BoardTest";
    screen.width = 800;
    screen.height = 600;
}

BoardTestEnvironment::BoardTestEnvironment()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Platform::SetCommandLineForTesting(&mCommandLine);
    mOldFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(root.Folder("work"));
}

BoardTestEnvironment::~BoardTestEnvironment()
{
    std::filesystem::current_path(mOldFolder);
    Platform::SetCommandLineForTesting(nullptr);
}

void BoardTestEnvironment::WriteLevel(const std::string& relativePath, const PhysObjList& objects,
                                      bool editorFile) const
{
    WriteBytes(relativePath, WriteLevelBytes(objects, editorFile));
}

void BoardTestEnvironment::WriteBytes(const std::string& relativePath, const std::vector<std::uint8_t>& bytes) const
{
    const std::string path = root.File("work/" + relativePath);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void BoardTestEnvironment::WritePng(const std::string& relativePath, int width, int height) const
{
    const std::string path = root.File("work/" + relativePath);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF808080u);
    ImageLib::Image image;
    image.width = width;
    image.height = height;
    image.bits = pixels.data();
    ImageLib::WritePngImage(path, &image);
    image.bits = nullptr;
}

} // namespace Kova::Test
