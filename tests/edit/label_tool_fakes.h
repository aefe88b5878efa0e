/*
 * Implements ToolBoxes over a FakeEditWindow: it reads the text boxes and option from the window's
 * fields and records focus calls, the title font and the help text in public fields that tests
 * read.
 */
#pragma once
#include <algorithm>

#include "edit/text_tools.h"
#include "support/edit_fakes.h"

namespace nuvelo::test {

// The tool boxes over the fake window: the boxes' texts are the window's.
class FakeToolBoxes final : public ToolBoxes {
public:
    explicit FakeToolBoxes(FakeEditWindow& window) : window_(window) {}
    QByteArray TextF6() const override { return window_.textF6; }
    int CheckedOptF6() const override { return std::max(window_.optF6, 0); }
    void FocusTextF6() override { ++textF6Focus; }
    QByteArray TxtCom() const override { return window_.txtCom; }
    void SetTitleFont(const QString& name) override { titleFont = name; }
    void SetHelpText(const QString& text) override { helpText = text; }

    int textF6Focus = 0;
    QString titleFont;
    // Starts as "unchanged" so a test can tell whether SetHelpText was called.
    QString helpText = QStringLiteral("unchanged");

private:
    FakeEditWindow& window_;
};

}  // namespace nuvelo::test
