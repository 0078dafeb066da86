#pragma once
// Watches typed keys for one word, in either letter case.

#include <string>

namespace Kova {

class TypedWordDetector {
public:
    TypedWordDetector() = default;
    explicit TypedWordDetector(const std::string& word) { SetWord(word); }

    void SetWord(const std::string& word);
    // True when this key completes the word. A key that breaks the match
    // starts over without being tried as the word's first letter.
    bool FeedChar(char ch);

    std::string mWord;
    int mMatchPos = 0;
};

} // namespace Kova
