#pragma once
#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace nuvelo {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

// What closing a message box without a button (Escape, the window's close) means.
MsgResult DismissResult(MsgButtons buttons);

struct FontChoice {
    QString family;
    double pointSize = 12.0;
    bool bold = false;
    bool italic = false;
};

// Every message box, prompt and common dialog of the program goes through here.
class DialogService {
public:
    virtual ~DialogService() = default;
    virtual MsgResult Message(const QString& text, const QString& title, MsgButtons buttons,
                              MsgIcon icon = MsgIcon::None) = 0;
    // Empty optional when the user cancelled.
    virtual std::optional<QString> Input(const QString& prompt, const QString& title,
                                         const QString& defaultText) = 0;
    virtual std::optional<QString> OpenFile(const QString& title, const QString& folder,
                                            const QString& filter) = 0;
    virtual std::optional<QString> SaveFile(const QString& title, const QString& folder,
                                            const QString& suggestedName, const QString& filter) = 0;
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& initial) = 0;
    virtual void Beep() = 0;
};

// Answers from a queue filled by the test and records everything it was shown.
// A dialog with no queued answer of its kind is recorded as unexpected and
// answered with a cancel; fixtures fail on it.
class ScriptedDialogs final : public DialogService {
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, Font };

    struct Shown {
        Kind kind;
        QString text;   // message text or prompt; the dialog title for file dialogs
        QString title;
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
        QString defaultText;
    };

    struct Answer {
        Kind kind;
        MsgResult result = MsgResult::Ok;
        bool cancelled = false;  // input, file and font answers
        QString text;
        FontChoice font;
    };

    void QueueMessage(MsgResult r) { answers_.push_back({Kind::Message, r, false, {}, {}}); }
    // A null answer is a cancel.
    void QueueInput(const std::optional<QString>& text) { Queue(Kind::Input, text); }
    void QueueOpenFile(const std::optional<QString>& path) { Queue(Kind::OpenFile, path); }
    void QueueSaveFile(const std::optional<QString>& path) { Queue(Kind::SaveFile, path); }
    void QueueFont(std::optional<FontChoice> f) {
        answers_.push_back({Kind::Font, MsgResult::Ok, !f.has_value(), {}, f.value_or(FontChoice{})});
    }
    // When set, a message box without a queued answer gets this answer instead of
    // counting as unexpected (for long runs that show many plain OK boxes).
    void AutoAnswerMessages(std::optional<MsgResult> r) { autoMessage_ = r; }

    MsgResult Message(const QString& text, const QString& title, MsgButtons buttons,
                      MsgIcon icon = MsgIcon::None) override;
    std::optional<QString> Input(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> OpenFile(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QString> SaveFile(const QString& title, const QString& folder, const QString& suggestedName,
                                    const QString& filter) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
    void Beep() override { ++beeps_; }

    const std::vector<Shown>& History() const { return shown_; }
    const std::vector<Shown>& Unexpected() const { return unexpected_; }
    // Message texts shown so far, in order.
    std::vector<QString> MessageTexts() const;
    std::size_t PendingAnswers() const { return answers_.size(); }
    int Beeps() const { return beeps_; }

private:
    void Queue(Kind kind, const std::optional<QString>& text) {
        // No move or value_or of an empty optional<QString>: gcc's sanitizer
        // build takes them for reads of uninitialised memory.
        Answer answer{kind, MsgResult::Ok, true, {}, {}};
        if (text) {
            answer.cancelled = false;
            answer.text = *text;
        }
        answers_.push_back(std::move(answer));
    }
    // The queued answer for this dialog; false when there was none.
    bool Take(Kind kind, const Shown& shown, Answer& answer);

    std::deque<Answer> answers_;
    std::vector<Shown> shown_;
    std::vector<Shown> unexpected_;
    std::optional<MsgResult> autoMessage_;
    int beeps_ = 0;
};

}  // namespace nuvelo
