#include "game/board/TypedWordDetector.h"

#include "framework/core/TextUtils.h"

namespace Kova {

void TypedWordDetector::SetWord(const std::string& word)
{
    mWord = word;
    mMatchPos = 0;
}

bool TypedWordDetector::FeedChar(char ch)
{
    if (mWord.empty())
        return false;
    if (mMatchPos < 0 || mMatchPos >= static_cast<int>(mWord.size()))
        mMatchPos = 0; // the word was changed under a match
    const char expected = mWord[static_cast<std::size_t>(mMatchPos)];
    if (StringToLower(std::string(1, expected)) != StringToLower(std::string(1, ch))) {
        mMatchPos = 0;
        return false;
    }
    if (++mMatchPos == static_cast<int>(mWord.size())) {
        mMatchPos = 0;
        return true;
    }
    return false;
}

} // namespace Kova
