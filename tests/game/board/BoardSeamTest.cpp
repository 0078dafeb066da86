// The interfaces between the board, its rules, its shot search and the
// application have no answers of their own: each is pure, and the real
// classes behind them answer every question.

#include "game/app/OrbwrightApp.h"
#include "game/match/MatchDriver.h"
#include "game/match/MatchEffectBoard.h"
#include "game/match/BoardHost.h"
#include "game/match/MatchScene.h"
#include "game/match/Match.h"
#include "game/app/AppCatalogueHost.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/physics/LauncherHost.h"
#include "game/presentation/EffectBoard.h"
#include "game/rules/AIBall.h"
#include "game/rules/AIMgr.h"
#include "game/rules/AiBoard.h"
#include "game/rules/BoardRules.h"
#include "game/rules/RulesHost.h"
#include "game/rules/LogicMgr.h"
#include "game/rules/ShotSearchRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace Kova {
namespace {

static_assert(std::is_abstract_v<BoardRules> && !std::is_abstract_v<LogicMgr>);
static_assert(std::is_abstract_v<RulesMatch> && std::is_abstract_v<RulesSearch> && std::is_abstract_v<RulesRecords> &&
              std::is_abstract_v<RulesSounds> && std::is_abstract_v<RulesEffects> &&
              std::is_abstract_v<RulesInterface> && std::is_abstract_v<RulesFlow> && std::is_abstract_v<RulesWidget>);
static_assert(!std::is_abstract_v<MatchScene> && std::is_constructible_v<RulesHost, const RulesHost&>);
// The search plays on a board of the match's own making, so that the match's world stays behind its const view.
static_assert(std::is_abstract_v<AiBoard> && !std::is_base_of_v<AiBoard, Match>);
static_assert(std::is_abstract_v<ShotSearchRules> && std::is_base_of_v<ShotSearchRules, LogicMgr>);
static_assert(std::is_abstract_v<AiSearchHost> && !std::is_abstract_v<AIMgr>);
static_assert(std::is_abstract_v<CatalogueHost> && !std::is_abstract_v<AppCatalogueHost>);
static_assert(std::is_abstract_v<BoardLevelsHost> && std::is_abstract_v<BoardProfileHost> &&
              std::is_abstract_v<BoardRecordsHost> && std::is_abstract_v<BoardScoresHost> &&
              std::is_abstract_v<BoardMusicHost> && std::is_abstract_v<BoardScreensHost> &&
              !std::is_abstract_v<OrbwrightApp> && !std::is_abstract_v<AppMusic> &&
              !std::is_abstract_v<AppProfileHost> && !std::is_abstract_v<AppScoresHost> &&
              !std::is_abstract_v<AppLevelsHost> && !std::is_abstract_v<AppScreensHost> &&
              std::is_constructible_v<BoardHost, AppLevelsHost&, AppProfileHost&, AppProfileHost&, AppScoresHost&,
                                      AppMusic&, AppScreensHost&>);
// The application answers none of the board's roles itself: each is a part of its own.
static_assert(!std::is_base_of_v<BoardLevelsHost, OrbwrightApp> && !std::is_base_of_v<BoardProfileHost, OrbwrightApp> &&
              !std::is_base_of_v<BoardRecordsHost, OrbwrightApp> && !std::is_base_of_v<BoardScoresHost, OrbwrightApp> &&
              !std::is_base_of_v<BoardMusicHost, OrbwrightApp> &&
              !std::is_base_of_v<BoardScreensHost, OrbwrightApp>);
static_assert(std::is_abstract_v<LauncherHost> && std::is_abstract_v<EffectBoard> &&
              std::is_base_of_v<LauncherHost, Match> && !std::is_abstract_v<MatchEffectBoard> &&
              !std::is_abstract_v<MatchDriver>);

// Every virtual declaration of the header other than the destructor, as one string each.
std::vector<std::string> VirtualDeclarations(const std::string& relativePath)
{
    std::ifstream file(std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path() / relativePath);
    std::stringstream text;
    text << file.rdbuf();
    std::string source = text.str();
    source = std::regex_replace(source, std::regex("//[^\n]*"), "");
    std::vector<std::string> found;
    for (std::size_t at = source.find("virtual"); at != std::string::npos; at = source.find("virtual", at + 1)) {
        const std::size_t end = source.find_first_of(";{", at);
        const std::string declaration = source.substr(at, end == std::string::npos ? end : end - at + 1);
        if (declaration.find('~') == std::string::npos)
            found.push_back(declaration);
    }
    return found;
}

TEST(BoardSeam, InterfacesHaveNoAnswersOfTheirOwn)
{
    const char* interfaces[] = {
        "game/rules/BoardRules.h",         "game/rules/RulesHost.h",         "game/rules/AiBoard.h",
        "game/match/BoardHost.h",          "game/catalogue/CatalogueHost.h", "game/physics/LauncherHost.h",
        "game/presentation/EffectBoard.h", "game/rules/ShotSearchRules.h",   "game/rules/AIBall.h",
        "game/board/BoardPartViews.h",
    };
    const std::regex pure(R"(\)\s*(const\s*)?=\s*0\s*;$)");
    for (const char* path : interfaces) {
        const std::vector<std::string> declarations = VirtualDeclarations(path);
        EXPECT_FALSE(declarations.empty()) << path;
        for (const std::string& declaration : declarations)
            EXPECT_TRUE(std::regex_search(declaration, pure)) << path << ": " << declaration;
    }
}

// Each interface a part of the game answers stays narrow: the pure methods of
// every class of the header, counted class by class.
TEST(BoardSeam, InterfacesStayNarrow)
{
    const char* interfaces[] = {
        "game/match/BoardHost.h",        "game/match/MatchPresentation.h", "game/rules/AiBoard.h",
        "game/catalogue/CatalogueHost.h", "game/physics/LauncherHost.h",   "game/presentation/EffectBoard.h",
        "game/rules/ShotSearchRules.h",  "game/board/BoardPartViews.h",    "game/rules/BoardRules.h",
        "game/rules/RulesHost.h",
    };
    const std::regex classStart(R"(\n(class|struct) (\w+)[^;{]*\{)");
    const std::regex pure(R"(\)\s*(const\s*)?=\s*0\s*;)");
    for (const char* path : interfaces) {
        std::ifstream file(std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path() / path);
        std::stringstream text;
        text << file.rdbuf();
        const std::string source = text.str();
        int classes = 0;
        for (auto it = std::sregex_iterator(source.begin(), source.end(), classStart); it != std::sregex_iterator();
             ++it) {
            const std::size_t from = static_cast<std::size_t>(it->position() + it->length());
            std::size_t to = from;
            for (int depth = 1; depth > 0 && to < source.size(); ++to)
                depth += source[to] == '{' ? 1 : source[to] == '}' ? -1 : 0;
            const std::string body = source.substr(from, to - from);
            const auto methods =
                std::distance(std::sregex_iterator(body.begin(), body.end(), pure), std::sregex_iterator());
            EXPECT_LE(methods, 30) << path << ": " << (*it)[2];
            ++classes;
        }
        EXPECT_GT(classes, 0) << path;
    }
}

} // namespace
} // namespace Kova
