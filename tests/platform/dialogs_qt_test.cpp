/*
 * Tests the Qt side of the platform dialogs: the conversion of pipe-separated file filters into
 * Qt's filter syntax, and the message box and text input of QtDialogs. Each dialog test queues a
 * check with WhenShown before making the blocking call. The check runs from the event loop that
 * the modal dialog spins, inspects the dialog, then closes it by a click, accept or reject, so the
 * call returns the result under test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/dialogs_qt.h"

using namespace nuvelo;

namespace {

TEST(ToQtFileFilterTest, PipeSeparatedPairsBecomeQtFilters) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Name and pattern pairs are joined with ";;" and spaces around a pipe are dropped. Semicolons
    // inside one pattern become spaces, as in "*.jpg;*.png" to "*.jpg *.png". A filter already in
    // Qt form, and the empty string, pass through unchanged.
    for (const Case c : {Case{"zel Files |*.zel", "zel Files (*.zel)"},
                         Case{"Wave file | *.Wav", "Wave file (*.Wav)"},
                         Case{"Midi files |*.mid|All|*.*", "Midi files (*.mid);;All (*.*)"},
                         Case{"Pictures|*.jpg;*.png", "Pictures (*.jpg *.png)"},
                         Case{"Scores (*.zel)", "Scores (*.zel)"}, Case{"", ""}}) {
        EXPECT_EQ(ToQtFileFilter(c.in), c.out) << c.in;
    }
}

class QtDialogsTest : public ::testing::Test {
protected:
    // QApplication keeps references to argc and argv, so they are members declared before app and
    // outlive it.
    int argc = 1;
    char name[6] = "tests";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    // Declared after app, so it is built once the QApplication exists.
    QtDialogs dialogs;

    // Runs check on the first modal dialog once it is shown.
    template <typename Dialog>
    void WhenShown(std::function<void(Dialog*)> check) {
        // A zero-delay timer fires only once an event loop runs, here the one inside the modal
        // dialog, so the dialog is already the active modal widget.
        QTimer::singleShot(0, [check] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            check(dialog);
        });
    }
};

TEST_F(QtDialogsTest, MessageBoxShowsExactTextTitleAndButtons) {
    struct Case {
        MsgButtons buttons;
        QMessageBox::StandardButtons expected;
        QMessageBox::StandardButton press;
        MsgResult result;
    };
    const Case cases[] = {
        {MsgButtons::Ok, QMessageBox::Ok, QMessageBox::Ok, MsgResult::Ok},
        {MsgButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
         MsgResult::No},
        {MsgButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, MsgResult::Yes},
        {MsgButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, MsgResult::Cancel},
        {MsgButtons::RetryCancel, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, MsgResult::Retry},
        {MsgButtons::AbortRetryIgnore, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
         QMessageBox::Ignore, MsgResult::Ignore},
    };
    for (const Case& c : cases) {
        WhenShown<QMessageBox>([c](QMessageBox* box) {
            EXPECT_EQ(box->text(), "Do you want to save ?");
            EXPECT_EQ(box->windowTitle(), "File has been changed !");
            EXPECT_EQ(box->standardButtons(), c.expected);
            // The click closes the box, which lets Message return the result mapped from that
            // button.
            box->button(c.press)->click();
        });
        EXPECT_EQ(dialogs.Message("Do you want to save ?", "File has been changed !", c.buttons), c.result);
    }
}

TEST_F(QtDialogsTest, InputReturnsTheTextOrNothingOnCancel) {
    WhenShown<QInputDialog>([](QInputDialog* dialog) {
        EXPECT_EQ(dialog->labelText(), "Title");
        EXPECT_EQ(dialog->textValue(), "old");
        dialog->setTextValue("new title");
        dialog->accept();
    });
    EXPECT_EQ(dialogs.Input("Title", "Nuvelo6", "old"), QString("new title"));

    // Rejecting the dialog makes Input return no value instead of the unchanged "old".
    WhenShown<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(dialogs.Input("Title", "Nuvelo6", "old"), std::nullopt);
}

}  // namespace
