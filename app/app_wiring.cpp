#include "app/app_wiring.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

#include "app/application.h"
#include "app/edit_mode_wiring.h"
#include "app/edit_wiring.h"
#include "app/key_wiring.h"
#include "score/midi_import.h"
#include "forms/form1.h"
#include "app/form1_file_window.h"
#include "edit/auto_beam.h"
#include "app/fmeter_load.h"
#include "forms/fmeter.h"
#include "forms/frmiditrk.h"
#include "forms/main_window_frame.h"
#include "forms/reference_picture.h"
#include "playback/score_player.h"

namespace nuvelo {

AppWiring::AppWiring(Application& app, std::function<void()> endProgram)
    : app_(app),
      render_(app.Form().Picture(), app.Form().Labels(), app.Document, app.Edit, drawing_, app.Midi, app.Pump,
              app.Playback, chrome_),
      redraw_(app, render_),
      fileWindow_(std::make_unique<Form1FileWindow>(app.Form())),
      files_{app.Document, app.Undo, app.Dialogs, app.Edit, app.Playback, app.Host, *fileWindow_, app.Files, {}},
      exit_{files_, app.Midi, app.edition.programTitle,
            // The end runs no destructors: the lock is given up first, or its
            // file would be left in the work folder.
            [&app, end = std::move(endProgram)] {
                app.Lock.Unlock();
                if (end) {
                    end();
                }
            }} {
    render_.Host = &app.Host;
    render_.DefaultTextFont = app.edition.defaultTextFont;
    app.Files.DefaultTextFont = app.edition.defaultTextFont;
    static_cast<ScoreReplaceHooks&>(files_.Hooks) = ReplaceHooks();
    files_.Hooks.ClearMeasureRangeSet = [this] { chrome_.MeasureRangeSet = false; };
    // A new score has no lines the old marks could point at: no pending copy
    // or cut, and the paste mark dark.
    files_.Hooks.ClearCopyMarks = [this] {
        app_.Palette.CopyPending = false;
        app_.Palette.CutPending = false;
        app_.Palette.SetOverlay(PaletteState::PasteOverlay, false);
    };
    files_.Hooks.AutoBeam = [this] {
        // A playback running underneath counts its own measures: the pass
        // must not move them.
        if (app_.Playback.Transport.PlayerActive) {
            AutoBeam(app_.Document);
        } else {
            AutoBeam(app_.Document, app_.Playback.Player);
        }
    };
    chrome_.ShowOnWindow = [this] { redraw_.ShowChromeOnWindow(); };
    editing_ = std::make_unique<EditWiring>(app, render_, redraw_);
    BindTranscriptionEditing(app, &editing_->Context(), &files_.Hooks);
    BindCommands();
    ConnectImport();
    ConnectWindowFrame();
    keys_ = std::make_unique<KeyWiring>(app, *this);
    app_.ConnectPlayer(render_);
}

AppWiring::~AppWiring() {
    // The window outlives this object; its controls must find nothing bound.
    keys_.reset();
    files_.Hooks.EditorChClick = nullptr;
    editMode_.reset();
    app_.DisconnectPlayer();
    BindTranscriptionEditing(app_, nullptr, nullptr);
    referencePicture_.reset();
    frame_.reset();
    app_.Commands = AppCommands{};
}

ScoreReplaceHooks AppWiring::ReplaceHooks() {
    ScoreReplaceHooks hooks;
    hooks.StopPlaybackThen = [this](std::function<void()> then) { StopPlaybackThen(app_.Playback, std::move(then)); };
    hooks.PrepareScoreView = [this] { redraw_.PrepareScoreView(); };
    hooks.WaitSlot = commandWait_;
    return hooks;
}

void AppWiring::RenderScoreNow() { redraw_.RenderScore(); }

void AppWiring::PrepareScoreViewNow() { redraw_.PrepareScoreView(); }

void AppWiring::BindCommands() {
    AppCommands& c = app_.Commands;
    c.RenderScore = [this] { redraw_.RenderScore(); };
    c.PrepareScoreView = [this] { redraw_.PrepareScoreView(); };
    c.OpenMouseDown = [this](int button, int shift) { LoadFileMouseDown(files_, button, shift); };
    c.NewScore = [this] { NewImageClick(files_); };
    c.SaveScore = [this] { SaveImageClick(files_); };
    c.Exit = [this] { ExitImageClick(exit_); };
    // The image buttons reach the commands through the Application's bindings
    // above; the recent list is the one file control it does not bind.
    Form1& f = app_.Form();
    QObject::connect(f.RecentList, &QListWidget::itemClicked, &connections_, [this](QListWidgetItem* item) {
        RecentListClick(files_, item != nullptr ? item->text() : QString());
    });
    // "Arrannge" beams the score again and nothing else; the markers show at
    // the next redraw.
    QObject::connect(f.Command1, &QPushButton::clicked, &connections_, [this] { files_.Hooks.AutoBeam(); });
}

void AppWiring::ConnectImport() {
    // The "Midi In" box runs the import through ConnectMidiIn, which binds the
    // box itself; Commands.ImportMidi stays unbound so that it runs once.
    MidiImportContext import;
    import.Doc = &app_.Document;
    import.Edit = &app_.Edit;
    import.Undo = &app_.Undo;
    import.Dialogs = &app_.Dialogs;
    import.Reader = &midiReader_;
    import.ProgramTitle = app_.edition.programTitle;
    static_cast<ScoreReplaceHooks&>(import.Hooks) = ReplaceHooks();
    import.Hooks.ScoreReplaced = [this] {
        fileWindow_->SetCaption(QFileInfo(app_.Document.ScoreFileName).fileName());
        fileWindow_->SetTitle(app_.Document.Description);
        chrome_.MeasureRangeSet = false;
    };
    import.Hooks.ShowCursorLine = [this] { editing_->RefreshCursorLine(); };
    ConnectMidiIn(app_.Form(), import);
}

}  // namespace nuvelo

namespace nuvelo {

void AppWiring::ConnectWindowFrame() {
    MainWindowFrameContext frame{app_.Edit, app_.Playback.Transport, app_.Host, app_.ScoreView, chrome_, {}, {}, {}, {}};
    frame.RenderScore = [this] { redraw_.RenderScore(); };
    frame.PrepareScoreView = [this] { redraw_.PrepareScoreView(); };
    frame.ReloadScore = [this] { ReloadScore(); };
    frame.ShowFMeter = [this] { ShowTranscriptionWindow(app_); };
    frame_ = std::make_unique<MainWindowFrame>(app_.Form(), std::move(frame));

    referencePicture_ = std::make_unique<ReferencePicture>(app_.Form(), app_.Dialogs);
    // The "Edit" image, Ctrl+E, New, Open and Save switch the mode alike.
    editMode_ = std::make_unique<EditModeWiring>(
        app_, editing_->Context(), *referencePicture_, [this] { redraw_.PrepareScoreView(); },
        [this] { files_.Hooks.AutoBeam(); });
    files_.Hooks.EditorChClick = [this] { editMode_->Click(); };
}

void AppWiring::ReloadScore() {
    // Nothing opened yet: the reload would blank the score's name and transport.
    if (app_.Files.OpenPath.isEmpty()) {
        return;
    }
    // The player must unwind before its score is replaced; the save question
    // comes after it.
    WhenPlaybackStopped(files_, [this] {
        // Reloading drops the changes: they are offered for saving first.
        if (!AskToSaveChanges(files_, NamedFileChangedTitle(app_.Document.ScoreFileName))) {
            return CommandResult::Cancelled;
        }
        return OpenScoreFile(files_);
    });
}

}  // namespace nuvelo
