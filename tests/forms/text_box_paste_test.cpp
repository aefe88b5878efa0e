// A paste into every text box of the running program, whatever the desktop's
// clipboard holds: the box takes the clipboard's plain text, or nothing when
// it holds none, and the program goes on.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_wiring.h"
#include "app/application.h"
#include "edit/paste_buffer.h"
#include "forms/fmeter.h"
#include "forms/form1.h"
#include "forms/score_picture_widget.h"
#include "forms/title_box.h"
#include "platform/clipboard.h"
#include "platform/dialogs_qt.h"
#include "startup/startup_fixture.h"

namespace nuvelo {
namespace {

// The boxes a user can paste into, and one that takes no paste.
enum class Box {
    Title,         // the open title box of edit mode
    Help,          // the help box: read only
    TextTool,      // the text tool's box
    CommandTool,   // the command tool's box
    RawText,       // the raw text of the cursor line
    MeterBars,     // the recording window's bars box
    MeterCombo,    // its editable list of measures
    WaveFile,      // its wave file's name
    InputBox,      // the program's input dialog (tempo, meter, track number)
    OpenFileName,  // the file dialogs' name fields
    SaveFileName,
};

// What the desktop's clipboard holds when the paste comes.
enum class Held {
    // Nothing that anyone put there: on X11 no program owns the clipboard
    // (none ever did, or its owner has ended), and the toolkit then answers
    // with a source that has no formats at all.
    NoOwner,
    // Cleared by the program (Esc on the score after a copy): no source at
    // all here, a source without formats on X11, as above.
    ClearedByEsc,
    Text,
    // Another program's rich text: its plain text is what is pasted.
    RichText,
    Image,
    // What the program's own copy puts there; plain text to any other box.
    PasteMarker,
};

struct PasteCase {
    std::string name;
    Box box;
    Held held;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

// What the box holds after a paste of `held` into an empty box.
QString Expected(Box box, Held held) {
    if (box == Box::Help) {
        return QStringLiteral("help");
    }
    switch (held) {
        case Held::Text:
            return QStringLiteral("Dastgah-e Shur");
        case Held::RichText:
            return QStringLiteral("Mahur");
        case Held::PasteMarker:
            return QString::fromLatin1(PasteMarker);
        case Held::NoOwner:
        case Held::ClearedByEsc:
        case Held::Image:
            break;
    }
    return QString();
}

// The three ways a user pastes.
enum class Way { CtrlV, ShiftInsert, MenuPaste };
constexpr Way kWays[] = {Way::CtrlV, Way::ShiftInsert, Way::MenuPaste};
const char* NameOf(Way way) {
    return way == Way::CtrlV ? "Ctrl+V" : way == Way::ShiftInsert ? "Shift+Insert" : "the menu's Paste";
}

class TextBoxPasteTest : public test::WiredAppTest, public ::testing::WithParamInterface<PasteCase> {
protected:
    void TearDown() override {
        QGuiApplication::clipboard()->clear();
        WiredAppTest::TearDown();
    }

    // Started on the desktop's clipboard, as the program runs, with the
    // two-note score opened and in edit mode.
    Application& StartedInEditMode() {
        AppServices services = Services(realFonts);
        services.platform.clipboard = &desktop_;
        app = std::make_unique<Application>(std::move(services), Edition{"B Nazanin", "Nuvelo6-F"});
        wiring = std::make_unique<AppWiring>(*app, [] {});
        EXPECT_EQ(RunStartup(*app), StartupOutcome::Running);
        dialogs.QueueOpenFile(test::FixturePath("score_two_notes.zel"));
        emit app->Form().LoadFile->mouseDown(1, 0, 0, 0);
        Press(app->Form().Pic, Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(app->Edit.EditorMode, 1);
        return *app;
    }

    static void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &release);
    }

    // Puts `held` on the desktop's clipboard, through the program where it is
    // the program's doing.
    void Hold(Held held) {
        QClipboard* board = QGuiApplication::clipboard();
        Form1& f = app->Form();
        switch (held) {
            case Held::NoOwner:
                board->setMimeData(new QMimeData);
                break;
            case Held::ClearedByEsc:
                Hold(Held::PasteMarker);
                Press(f.Pic, Qt::Key_Escape, Qt::NoModifier);
                ASSERT_TRUE(board->text().isEmpty()) << "Esc drops the copy and the clipboard's marker";
                break;
            case Held::Text:
                board->setText(QStringLiteral("Dastgah-e Shur"));
                break;
            case Held::RichText: {
                auto* rich = new QMimeData;
                rich->setHtml(QStringLiteral("<b>Mahur</b>"));
                rich->setText(QStringLiteral("Mahur"));
                board->setMimeData(rich);
                break;
            }
            case Held::Image: {
                QImage red(8, 8, QImage::Format_RGB32);
                red.fill(Qt::red);
                board->setImage(red);
                break;
            }
            case Held::PasteMarker:
                // The program's copy of every element.
                Press(f.Pic, Qt::Key_A, Qt::ControlModifier);
                Press(f.Pic, Qt::Key_C, Qt::ControlModifier);
                ASSERT_EQ(board->text(), QString::fromLatin1(PasteMarker));
                break;
        }
    }

    // Pastes into `box`, emptied first, by `way` with `held` on the
    // clipboard. The menu is the one the box shows, opened while the
    // clipboard held other text: what the clipboard holds can change before
    // its Paste is clicked.
    void Paste(QWidget* box, const std::function<void()>& empty, Way way, Held held) {
        if (way != Way::MenuPaste) {
            Hold(held);
            empty();
            Press(box, way == Way::CtrlV ? Qt::Key_V : Qt::Key_Insert,
                  way == Way::CtrlV ? Qt::ControlModifier : Qt::ShiftModifier);
            return;
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("text before"));
        auto* area = qobject_cast<QPlainTextEdit*>(box);
        auto* line = qobject_cast<QLineEdit*>(box);
        ASSERT_TRUE(area != nullptr || line != nullptr);
        std::unique_ptr<QMenu> menu(area != nullptr ? area->createStandardContextMenu()
                                                    : line->createStandardContextMenu());
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(QStringLiteral("&Paste"))) {
                paste = action;
            }
        }
        Hold(held);
        empty();
        if (area != nullptr && area->isReadOnly()) {
            EXPECT_EQ(paste, nullptr) << "a box that takes no paste offers none";
            return;
        }
        ASSERT_NE(paste, nullptr);
        paste->trigger();
    }

    // Pastes in every way into the box, emptied before each, and checks
    // what it holds.
    void PasteEveryWay(QWidget* box, const std::function<void()>& empty, const std::function<QString()>& text) {
        const PasteCase& c = GetParam();
        for (const Way way : kWays) {
            SCOPED_TRACE(NameOf(way));
            Paste(box, empty, way, c.held);
            EXPECT_EQ(text(), Expected(c.box, c.held));
            if (c.held == Held::PasteMarker) {
                EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(PasteMarker))
                    << "the marker stays for a paste into the score";
            }
        }
    }

    void PasteEveryWay(QLineEdit* box) {
        PasteEveryWay(
            box, [box] { box->clear(); }, [box] { return box->text(); });
    }

    // Pastes into the name field of the file dialog that `open` shows.
    void PasteIntoFileDialog(const std::function<void()>& open) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name != nullptr) {
                PasteEveryWay(name);
            } else {
                ADD_FAILURE() << "no name field";
            }
            dialog->reject();
        });
        open();
        EXPECT_TRUE(shown);
    }

    QtClipboard desktop_;
};

TEST_P(TextBoxPasteTest, TakesThePlainTextOrNothingAndTheProgramGoesOn) {
    const PasteCase& c = GetParam();
    Application& a = StartedInEditMode();
    Form1& f = a.Form();
    switch (c.box) {
        case Box::Title: {
            TitleBox* box = f.DescriptText;
            ASSERT_TRUE(box->isVisible());
            // A click on the box, as a user opens it to type.
            const QPoint middle = box->viewport()->rect().center();
            QMouseEvent press(QEvent::MouseButtonPress, middle, box->viewport()->mapToGlobal(middle), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box->viewport(), &press);
            QMouseEvent release(QEvent::MouseButtonRelease, middle, box->viewport()->mapToGlobal(middle),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(box->viewport(), &release);
            PasteEveryWay(
                box, [box] { box->setText(QString()); }, [box] { return box->text(); });
            // The title the box now holds is the one Esc commits.
            Press(box, Qt::Key_Escape, Qt::NoModifier);
            EXPECT_EQ(f.DescriptLabel->text(), Expected(c.box, c.held));
            break;
        }
        case Box::Help: {
            QPlainTextEdit* box = f.HpLb;
            box->show();
            PasteEveryWay(
                box, [box] { box->setPlainText(QStringLiteral("help")); }, [box] { return box->toPlainText(); });
            break;
        }
        case Box::TextTool:
            PasteEveryWay(f.TextF6);
            break;
        case Box::CommandTool:
            PasteEveryWay(f.TxtCom);
            break;
        case Box::RawText:
            PasteEveryWay(f.RCDTxt);
            break;
        case Box::MeterBars:
        case Box::MeterCombo:
        case Box::WaveFile: {
            f.MicInCmd->click();
            FMeter& m = a.FMeterWindow();
            ASSERT_TRUE(m.isVisible());
            PasteEveryWay(c.box == Box::MeterBars    ? m.Text1
                          : c.box == Box::MeterCombo ? m.ComboMeas->lineEdit()
                                                     : m.TextWaveFile);
            break;
        }
        case Box::InputBox: {
            // The program's own dialogs, as the running program shows them.
            QtDialogs real(&f);
            bool shown = false;
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                shown = true;
                PasteEveryWay(dialog->findChild<QLineEdit*>());
                dialog->reject();
            });
            real.Input(QStringLiteral("Tempo"), QStringLiteral("Nuvelo6-F"), QStringLiteral("90"));
            EXPECT_TRUE(shown);
            break;
        }
        case Box::OpenFileName: {
            QtDialogs real(&f);
            PasteIntoFileDialog(
                [&] { real.OpenFile(QStringLiteral("Open"), TempPath(QString()), "zel Files |*.zel"); });
            break;
        }
        case Box::SaveFileName: {
            QtDialogs real(&f);
            PasteIntoFileDialog(
                [&] { real.SaveFile(QStringLiteral("Save"), TempPath(QString()), QString(), "zel Files |*.zel"); });
            break;
        }
    }
    // The program still answers its keys: Ctrl+E leaves edit mode.
    Press(f.Pic, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(a.Edit.EditorMode, 0);
}

std::vector<PasteCase> AllCases() {
    const std::pair<Box, const char*> boxes[] = {
        {Box::Title, "TitleBox"},
        {Box::Help, "HelpBox"},
        {Box::TextTool, "TextTool"},
        {Box::CommandTool, "CommandTool"},
        {Box::RawText, "RawText"},
        {Box::MeterBars, "MeterBars"},
        {Box::MeterCombo, "MeterCombo"},
        {Box::WaveFile, "WaveFile"},
        {Box::InputBox, "InputBox"},
        {Box::OpenFileName, "OpenFileName"},
        {Box::SaveFileName, "SaveFileName"},
    };
    const std::pair<Held, const char*> states[] = {
        {Held::NoOwner, "NoOwner"}, {Held::ClearedByEsc, "ClearedByEsc"},
        {Held::Text, "Text"},       {Held::RichText, "RichText"},
        {Held::Image, "Image"},     {Held::PasteMarker, "PasteMarker"},
    };
    std::vector<PasteCase> cases;
    for (const auto& [box, boxName] : boxes) {
        for (const auto& [held, heldName] : states) {
            cases.push_back(PasteCase{std::string(boxName) + "_" + heldName, box, held});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BoxesAndClipboards, TextBoxPasteTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<PasteCase>& info) { return info.param.name; });

}  // namespace
}  // namespace nuvelo
