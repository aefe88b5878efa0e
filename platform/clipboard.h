#pragma once
#include <QString>

namespace nuvelo {

// The system clipboard's plain text: the copy command announces its paste
// file there, and the paste reads and consumes that announcement.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The plain text on the clipboard; empty when it holds none.
    virtual QString Text() const = 0;
    // Replaces whatever the clipboard held.
    virtual void SetText(const QString& text) = 0;
    virtual void Clear() = 0;
};

// The desktop's clipboard through Qt. Needs a running QGuiApplication.
class QtClipboard final : public Clipboard {
public:
    QString Text() const override;
    void SetText(const QString& text) override;
    void Clear() override;
};

// A clipboard that lives only in this process: for headless runs, and for
// tests, which can hand one to two programs to stand in for a shared desktop.
class MemoryClipboard final : public Clipboard {
public:
    QString Text() const override { return text_; }
    void SetText(const QString& text) override {
        text_ = text;
        ++sets_;
    }
    void Clear() override {
        text_.clear();
        ++clears_;
    }

    int Sets() const { return sets_; }
    int Clears() const { return clears_; }

private:
    QString text_;
    int sets_ = 0;
    int clears_ = 0;
};

}  // namespace nuvelo
