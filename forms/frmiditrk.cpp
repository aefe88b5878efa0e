/*
 * Runs the MIDI import's track choice inside the main window and wires the "Midi In" box to the
 * import. FrMidiTrkDialog borrows the window's FrMidiTrk frame for one Choose call: AdoptFrame
 * moves the frame into the dialog over its place on the window, exec waits, and ReturnFrame hands
 * it back hidden. OkPressed and SelectionChanged both end in TakeSelectedTrack, which stores the
 * 1-based track and accepts; on Cancel chosen_ stays empty. ConnectMidiIn makes one dialog per
 * form and hands Choose, the list and wrapped hooks to the import context.
 */
#include "forms/frmiditrk.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

#include "score/score_document.h"
#include "forms/form1.h"
#include "forms/twips_geometry.h"
#include "platform/twips.h"

namespace nuvelo {

FrMidiTrkDialog::FrMidiTrkDialog(Form1& form)
    : QDialog(&form, Qt::Dialog | Qt::FramelessWindowHint), form_(form) {
    setObjectName(QStringLiteral("FrMidiTrkDialog"));
    setWindowModality(Qt::WindowModal);
    connect(form_.CmdOKMidi, &QPushButton::clicked, this, &FrMidiTrkDialog::OkPressed);
    // The buttons belong to the window and stay connected while the dialog is hidden; the
    // visibility check stops a stray click from rejecting a dialog that is not running.
    connect(form_.CmdCancelMidi, &QPushButton::clicked, this, [this] {
        if (isVisible()) {
            reject();
        }
    });
    connect(form_.ListBox1, &QListWidget::itemSelectionChanged, this, &FrMidiTrkDialog::SelectionChanged);
}

std::optional<int> FrMidiTrkDialog::Choose(int trackCount) {
    // Reset on each call, so neither the last run's track nor a pending Ok carries into this one.
    trackCount_ = trackCount;
    okPressed_ = false;
    chosen_.reset();
    AdoptFrame();
    exec();
    // Runs after exec returns on Ok, Cancel or Escape alike, so the frame always goes back to the
    // window.
    ReturnFrame();
    return chosen_;
}

void FrMidiTrkDialog::OkPressed() {
    if (!isVisible()) {
        return;
    }
    okPressed_ = true;
    TakeSelectedTrack();
}

void FrMidiTrkDialog::SelectionChanged() {
    // Before Ok, moving through the rows only changes the selection; after an Ok that found no
    // track row, the next selection of a track row is taken.
    if (isVisible() && okPressed_) {
        TakeSelectedTrack();
    }
}

bool FrMidiTrkDialog::TakeSelectedTrack() {
    const QList<QListWidgetItem*> selected = form_.ListBox1->selectedItems();
    if (selected.isEmpty()) {
        return false;
    }
    // Row 0 is track 1. With trackCount 3, rows 0..2 give tracks 1..3, and row 3 (the closing row)
    // gives 4, which is refused, so the dialog stays open.
    const int track = form_.ListBox1->row(selected.front()) + 1;
    if (track < 1 || track > trackCount_) {
        return false;
    }
    chosen_ = track;
    accept();
    return true;
}

void FrMidiTrkDialog::AdoptFrame() {
    QFrame* frame = form_.FrMidiTrk;
    // Read before the reparenting, while the frame's place is still relative to the form, so the
    // dialog can be put over the same spot on screen.
    const TwipsRect place = TwipsGeometry(frame);
    const double dpi = WidgetDpi(&form_);
    const QPoint corner(static_cast<int>(std::lround(TwipsToPixels(place.left, dpi))),
                        static_cast<int>(std::lround(TwipsToPixels(place.top, dpi))));
    const QSize size = frame->size();
    frame->setParent(this);
    frame->move(0, 0);
    frame->show();
    resize(size);
    move(form_.mapToGlobal(corner));
    // While the dialog is up the keys choose the track: the arrows move the
    // framed row of the list and Enter is Ok, whatever the window's own
    // controls take otherwise.
    QListWidget* list = form_.ListBox1;
    listFocusPolicy_ = list->focusPolicy();
    list->setFocusPolicy(Qt::StrongFocus);
    form_.CmdOKMidi->setDefault(true);
    list->setFocus();
}

void FrMidiTrkDialog::ReturnFrame() {
    QFrame* frame = form_.FrMidiTrk;
    const TwipsRect place = TwipsGeometry(frame);
    form_.CmdOKMidi->setDefault(false);
    form_.ListBox1->setFocusPolicy(listFocusPolicy_);
    frame->setParent(&form_);
    SetTwipsGeometry(frame, place.left, place.top, place.width, place.height);
    frame->hide();
}

MidiImportList FormMidiImportList(Form1& form) {
    QListWidget* list = form.ListBox1;
    MidiImportList out;
    out.Clear = [list] { list->clear(); };
    out.AddLine = [list](const QString& line) { list->addItem(line); };
    return out;
}

void ConnectMidiIn(Form1& form, MidiImportContext context) {
    Form1* window = &form;
    auto* dialog = new FrMidiTrkDialog(form);
    context.List = FormMidiImportList(form);
    // The dialog is a Qt child of the form and is deleted with it, so this raw pointer stays valid
    // for as long as the form's button can trigger an import.
    context.ChooseTrack = [dialog](int trackCount) { return dialog->Choose(trackCount); };

    auto callerFileChosen = context.Hooks.FileChosen;
    // MM1 records the chosen path and file name before the caller's own hook runs.
    context.Hooks.FileChosen = [window, callerFileChosen](const QString& path) {
        window->MM1.FileName = path;
        window->MM1.FileTitle = QFileInfo(path).fileName();
        if (callerFileChosen) {
            callerFileChosen(path);
        }
    };
    if (!context.Hooks.ScoreReplaced) {
        const ScoreDocument* doc = context.Doc;
        // The document pointer is kept, so the document must outlive the form.
        context.Hooks.ScoreReplaced = [window, doc] {
            window->setWindowTitle(QFileInfo(doc->ScoreFileName).fileName());
            window->DescriptLabel->setText(doc->Description);
            window->DescriptText->setText(doc->Description);
        };
    }

    QObject::connect(form.ChMidiIn, &QToolButton::clicked, &form, [window, context](bool checked) {
        // The box is checkable, so a click that unticks it runs nothing.
        if (!checked) {
            return;
        }
        // A copy per run, so the start folder taken from MM1 never stays in the stored context.
        MidiImportContext run = context;
        if (!window->MM1.FileName.isEmpty()) {
            run.StartFolder = QFileInfo(window->MM1.FileName).path();
        }
        RunMidiImport(run);
        window->ChMidiIn->setChecked(false);
    });
}

}  // namespace nuvelo
