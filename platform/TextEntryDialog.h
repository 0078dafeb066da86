#pragma once
// A small dialog that asks the user for a line of text: zenity's form with
// one entry under an explanatory text, when zenity is installed and a display
// can show it. Tests answer it through a responder, so nothing ever waits
// for a person. Texts are Windows-1252; zenity gets UTF-8.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace Platform {

struct TextEntryRequest {
    std::string title;
    std::string prompt;
    std::string fieldName;
    std::string okLabel;
    std::string cancelLabel;
    // Longer answers are cut to this many bytes.
    std::size_t maxLength = 8191;
};

enum class TextEntryAnswer { Entered, Cancelled, Unavailable };

// Entered with the text, Cancelled when the user declined (or closed the
// dialog), Unavailable when no dialog could be shown (the text is empty).
TextEntryAnswer AskForText(const TextEntryRequest& request, std::string& text);

// Answers every request while set: the text, or nothing for a cancelled
// dialog. An empty function restores the normal behaviour.
using TextEntryResponder = std::function<std::optional<std::string>(const TextEntryRequest&)>;
void SetTextEntryResponder(TextEntryResponder responder);

} // namespace Platform
