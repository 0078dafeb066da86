#include "platform/TextEntryDialog.h"

#include "platform/FileSystem.h"
#include "platform/Markup.h"
#include "platform/MessageBox.h"
#include "platform/Zenity.h"

#include <mutex>
#include <vector>

namespace Platform {

namespace {

std::mutex gResponderMutex;
TextEntryResponder gResponder;

} // namespace

TextEntryAnswer AskForText(const TextEntryRequest& request, std::string& text)
{
    text.clear();
    TextEntryResponder responder;
    {
        std::lock_guard lock(gResponderMutex);
        responder = gResponder;
    }
    if (responder) {
        const std::optional<std::string> answer = responder(request);
        if (!answer)
            return TextEntryAnswer::Cancelled;
        text = answer->substr(0, request.maxLength);
        return TextEntryAnswer::Entered;
    }
    if (!CanShowNativeDialogs())
        return TextEntryAnswer::Unavailable;

    // Every value rides inside its "--option=" argument, so that no text can
    // become an option of its own.
    std::vector<std::string> arguments{"zenity", "--forms"};
    arguments.push_back("--title=" + NarrowToUtf8(request.title));
    arguments.push_back("--text=" + EscapeMarkup(NarrowToUtf8(request.prompt)));
    arguments.push_back("--add-entry=" + NarrowToUtf8(request.fieldName));
    if (!request.okLabel.empty())
        arguments.push_back("--ok-label=" + NarrowToUtf8(request.okLabel));
    if (!request.cancelLabel.empty())
        arguments.push_back("--cancel-label=" + NarrowToUtf8(request.cancelLabel));
    // UTF-8 takes up to four bytes for a character of the answer.
    const std::optional<ZenityAnswer> answer = RunZenity(arguments, request.maxLength * 4 + 2);
    if (!answer || (answer->exitStatus != 0 && answer->exitStatus != 1))
        return TextEntryAnswer::Unavailable;
    if (answer->exitStatus == 1)
        return TextEntryAnswer::Cancelled;
    std::string output = answer->output;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    text = Utf8ToNarrow(output).substr(0, request.maxLength);
    return TextEntryAnswer::Entered;
}

void SetTextEntryResponder(TextEntryResponder responder)
{
    std::lock_guard lock(gResponderMutex);
    gResponder = std::move(responder);
}

} // namespace Platform
