/*
 * Stands in for the dialog service in tests: no dialog is shown, each request is recorded and
 * answered from a queue of scripted answers. Take does the matching for every dialog kind, and
 * each public method only builds the record and turns the answer into its return type. A request
 * with no matching answer is also logged as unexpected and gets a default, so code under test
 * keeps running.
 */
#include "platform/dialogs.h"

namespace nuvelo {

// The result an unscripted message gets: No for YesNo, Abort for AbortRetryIgnore, Ok for a lone
// Ok, and Cancel for every other button set.
MsgResult DismissResult(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::AbortRetryIgnore:
        return MsgResult::Abort;
    default:
        return MsgResult::Cancel;
    }
}

bool ScriptedDialogs::Take(Kind kind, const Shown& shown, Answer& answer) {
    shown_.push_back(shown);
    // Only the front answer is looked at, and only when its kind matches; a mismatch leaves it
    // queued, so a stray message does not use up an answer meant for a later Input.
    if (!answers_.empty() && answers_.front().kind == kind) {
        answer = answers_.front();
        answers_.pop_front();
        return true;
    }
    // autoMessage_ is never used up: it answers each unscripted message for as long as it is set.
    if (kind == Kind::Message && autoMessage_) {
        answer = Answer{Kind::Message, *autoMessage_, false, {}, {}};
        return true;
    }
    // Kept in both lists, so a test can check which dialogs nobody scripted.
    unexpected_.push_back(shown);
    return false;
}

MsgResult ScriptedDialogs::Message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) {
    Answer a{};
    if (Take(Kind::Message, {Kind::Message, text, title, buttons, icon, {}}, a)) {
        return a.result;
    }
    return DismissResult(buttons);
}

std::optional<QString> ScriptedDialogs::Input(const QString& prompt, const QString& title,
                                              const QString& defaultText) {
    Answer a{};
    // A cancelled answer and an unscripted request both give nullopt, the same as a user pressing
    // Cancel.
    if (!Take(Kind::Input, {Kind::Input, prompt, title, MsgButtons::OkCancel, MsgIcon::None, defaultText}, a) ||
        a.cancelled) {
        return std::nullopt;
    }
    return a.text;
}

std::optional<QString> ScriptedDialogs::OpenFile(const QString& title, const QString& folder,
                                                 const QString& filter) {
    Answer a{};
    // The record reuses the message layout: the title goes where a message's text goes, and the
    // filter where its title goes.
    if (!Take(Kind::OpenFile, {Kind::OpenFile, title, filter, MsgButtons::OkCancel, MsgIcon::None, folder}, a) ||
        a.cancelled) {
        return std::nullopt;
    }
    return a.text;
}

std::optional<QString> ScriptedDialogs::SaveFile(const QString& title, const QString& folder,
                                                 const QString& suggestedName, const QString& filter) {
    Answer a{};
    // The last field holds the joined path, e.g. folder "docs" and name "a.txt" give "docs/a.txt".
    if (!Take(Kind::SaveFile,
              {Kind::SaveFile, title, filter, MsgButtons::OkCancel, MsgIcon::None, folder + "/" + suggestedName}, a) ||
        a.cancelled) {
        return std::nullopt;
    }
    return a.text;
}

std::optional<FontChoice> ScriptedDialogs::ChooseFont(const FontChoice& initial) {
    Answer a{};
    if (!Take(Kind::Font, {Kind::Font, initial.family, {}, MsgButtons::OkCancel, MsgIcon::None, {}}, a) ||
        a.cancelled) {
        return std::nullopt;
    }
    return a.font;
}

// Since shown_ records every call, this includes messages that were unexpected, in the order
// shown.
std::vector<QString> ScriptedDialogs::MessageTexts() const {
    std::vector<QString> out;
    for (const auto& s : shown_) {
        if (s.kind == Kind::Message) {
            out.push_back(s.text);
        }
    }
    return out;
}

}  // namespace nuvelo
