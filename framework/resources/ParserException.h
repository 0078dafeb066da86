#pragma once

#include <exception>
#include <string>

namespace Kova {

// Carries a configuration reader's error out of the caller's reading loop.
class ParserException : public std::exception {
public:
    explicit ParserException(std::string text) : mText(std::move(text)) {}

    const char* what() const noexcept override { return mText.c_str(); }
    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};

} // namespace Kova
