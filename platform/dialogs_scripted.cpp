#include "platform/dialogs.h"

namespace nuvelo {

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::Take(Kind kind, const Shown& shown) {
    shown_.push_back(shown);
    if (!answers_.empty() && answers_.front().kind == kind) {
        std::optional<Answer> a(std::move(answers_.front()));
        answers_.pop_front();
        return a;
    }
    if (kind == Kind::Message && autoMessage_) {
        return Answer{Kind::Message, *autoMessage_, {}, {}};
    }
    unexpected_.push_back(shown);
    return std::nullopt;
}

MsgResult ScriptedDialogs::Message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) {
    auto a = Take(Kind::Message, {Kind::Message, text, title, buttons, icon, {}});
    if (a) {
        return a->result;
    }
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

std::optional<QString> ScriptedDialogs::Input(const QString& prompt, const QString& title,
                                              const QString& defaultText) {
    auto a = Take(Kind::Input, {Kind::Input, prompt, title, MsgButtons::OkCancel, MsgIcon::None, defaultText});
    return a ? a->text : std::nullopt;
}

std::optional<QString> ScriptedDialogs::OpenFile(const QString& title, const QString& folder,
                                                 const QString& filter) {
    auto a = Take(Kind::OpenFile, {Kind::OpenFile, title, filter, MsgButtons::OkCancel, MsgIcon::None, folder});
    return a ? a->text : std::nullopt;
}

std::optional<QString> ScriptedDialogs::SaveFile(const QString& title, const QString& folder,
                                                 const QString& suggestedName, const QString& filter) {
    auto a = Take(Kind::SaveFile,
                  {Kind::SaveFile, title, filter, MsgButtons::OkCancel, MsgIcon::None, folder + "/" + suggestedName});
    return a ? a->text : std::nullopt;
}

std::optional<FontChoice> ScriptedDialogs::ChooseFont(const FontChoice& initial) {
    auto a = Take(Kind::Font, {Kind::Font, initial.family, {}, MsgButtons::OkCancel, MsgIcon::None, {}});
    return a ? a->font : std::nullopt;
}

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
