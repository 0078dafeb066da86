// The typed-word detector: a break in the match starts over without trying
// the breaking key again; letter case does not matter.

#include "game/board/TypedWordDetector.h"

#include <gtest/gtest.h>

#include <string>

namespace Kova {
namespace {

// The keys, and for each whether it completed the word.
std::string Feed(TypedWordDetector& detector, const std::string& keys)
{
    std::string results;
    for (const char key : keys)
        results += detector.FeedChar(key) ? '1' : '0';
    return results;
}

TEST(TypedWordDetector, MatchesWholeWordsOnly)
{
    const struct {
        const char* keys;
        const char* completes;
    } cases[] = {
        {"aabc", "0000"},   // the second a resets and is not a new start
        {"abc", "001"},
        {"abcabc", "001001"},
        {"ABc", "001"},
        {"abxabc", "000001"},
        {"ab", "00"},
    };
    for (const auto& c : cases) {
        TypedWordDetector detector("abc");
        EXPECT_EQ(Feed(detector, c.keys), c.completes) << c.keys;
    }
    TypedWordDetector detector("abc");
    Feed(detector, "ab");
    detector.SetWord("xy");
    EXPECT_EQ(detector.mMatchPos, 0);
    EXPECT_EQ(Feed(detector, "xy"), "01");
    TypedWordDetector empty;
    EXPECT_FALSE(empty.FeedChar('a'));
}

} // namespace
} // namespace Kova
