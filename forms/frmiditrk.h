#pragma once
#include <QDialog>

#include <optional>

#include "score/midi_import.h"

namespace nuvelo {

class Form1;

// The track dialog. It shows the main window's own FrMidiTrk frame (ListBox1,
// CmdOKMidi "Ok", CmdCancelMidi "Cancel") in a window-modal dialog at the
// frame's place, so that nothing else of the window (a second import, Open,
// New, exit) can run while a track is being chosen. The frame goes back to
// the window, hidden, when the dialog closes.
class FrMidiTrkDialog final : public QDialog {
    Q_OBJECT
public:
    // The dialog is a child of the form; the form is not owned.
    explicit FrMidiTrkDialog(Form1& form);

    // Shows the rows already in ListBox1 (tracks 1..trackCount, then the
    // "===== Tracks =====" row) and waits, the keys with the list (the arrows
    // choose a row, Enter is Ok). Ok converts the selected track row;
    // Ok without one waits, and the first track row selected after it is
    // taken at once. Cancel (or Escape) gives nothing.
    std::optional<int> Choose(int trackCount);

private:
    void OkPressed();
    void SelectionChanged();
    // Accepts when a track row is selected.
    bool TakeSelectedTrack();
    void AdoptFrame();
    void ReturnFrame();

    Form1& form_;
    // The list's own focus policy, given back when the frame goes back.
    Qt::FocusPolicy listFocusPolicy_ = Qt::StrongFocus;
    int trackCount_ = 0;
    bool okPressed_ = false;
    std::optional<int> chosen_;
};

// ListBox1 as the import's track list and log.
MidiImportList FormMidiImportList(Form1& form);

// Wires the "Midi In" box: a click that leaves it ticked runs the import, and
// the box is unticked afterwards whatever the outcome. The list, the track
// dialog, the file dialog's memory (MM1) and its start folder come from the
// form; where context.Hooks.ScoreReplaced is unset, the form's caption and
// title label and box are set from the new document. The rest of the context
// (document, edit state, undo file, dialogs, reader state, the other hooks and
// the program's title) comes from the caller and must outlive the form.
void ConnectMidiIn(Form1& form, MidiImportContext context);

}  // namespace nuvelo
