#include "app/app_wiring.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include "app/application.h"
#include "app/midi_import.h"
#include "forms/form1.h"
#include "forms/form1_file_window.h"
#include "forms/fmeter.h"
#include "forms/frmiditrk.h"
#include "forms/main_window_frame.h"
#include "forms/reference_picture.h"
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "render/prepare_view.h"
#include "render/render_score.h"

namespace nuvelo {

AppWiring::AppWiring(Application& app, std::function<void()> endProgram)
    : app_(app),
      render_(app.Form().Picture(), app.Form().Labels(), app.Document, app.Edit, drawing_, app.Midi, app.Pump,
              app.Playback, chrome_),
      fileWindow_(std::make_unique<Form1FileWindow>(app.Form())),
      files_{app.Document, app.Undo, app.Dialogs, app.Edit, app.Playback, app.Host, *fileWindow_, fileState_, {}},
      exit_{files_, app.Midi, app.edition.programTitle, std::move(endProgram), {}} {
    render_.Host = &app.Host;
    fileState_.DefaultTextFont = app.edition.defaultTextFont;
    files_.Hooks.PrepareScoreView = [this] { PrepareScoreViewNow(); };
    files_.Hooks.ClearMeasureRangeSet = [this] { chrome_.MeasureRangeSet = false; };
    exit_.Later = [this](std::function<void()> call) { QTimer::singleShot(0, &connections_, std::move(call)); };
    BindCommands();
    ConnectImport();
    ConnectWindowFrame();
}

AppWiring::~AppWiring() {
    // The window outlives this object; its controls must find nothing bound.
    referencePicture_.reset();
    frame_.reset();
    app_.Commands = AppCommands{};
}

void AppWiring::RenderScoreNow() {
    CopyWindowIntoChrome();
    RenderScore(render_);
    ShowChromeOnWindow();
}

void AppWiring::PrepareScoreViewNow() {
    CopyWindowIntoChrome();
    PrepareScoreView(render_);
    ShowChromeOnWindow();
}

void AppWiring::CopyWindowIntoChrome() {
    Form1& f = app_.Form();
    const TwipsRect form = TwipsGeometry(&f);
    chrome_.FontSizeSetting = app_.ScoreView.FontSizeSetting;
    chrome_.FormWidth = form.width;
    chrome_.FormHeight = form.height;
    chrome_.FormMinimized = f.isMinimized();
    chrome_.PicScrollWidth = TwipsWidth(f.PicScroll);
    chrome_.ComPicWidth = TwipsWidth(f.ComPic);
    chrome_.EditorFrameWidth = TwipsWidth(f.EditorFrame);
    chrome_.PicWidth = TwipsWidth(f.Pic);
    chrome_.PicHeight = TwipsHeight(f.Pic);
    chrome_.PicVisible = !f.Pic->isHidden();
    chrome_.PicJpgWidth = TwipsWidth(f.PicJpg);
    chrome_.TitleFontName = f.DescriptLabel->font().family();
}

void AppWiring::ShowChromeOnWindow() {
    Form1& f = app_.Form();
    SetTwipsWidth(f.Pic, chrome_.PicWidth);
    SetTwipsHeight(f.Pic, chrome_.PicHeight);
    f.Pic->setVisible(chrome_.PicVisible);
    SetTwipsWidth(f.PicJpg, chrome_.PicJpgWidth);
    for (QWidget* title : {static_cast<QWidget*>(f.DescriptLabel), static_cast<QWidget*>(f.DescriptText)}) {
        QFont font = title->font();
        font.setFamily(chrome_.TitleFontName);
        title->setFont(font);
    }
    if (!chrome_.FormMinimized && f.isMinimized()) {
        f.showMaximized();
    }
    f.Pic->update();
}

void AppWiring::BindCommands() {
    AppCommands& c = app_.Commands;
    c.RenderScore = [this] { RenderScoreNow(); };
    c.PrepareScoreView = [this] { PrepareScoreViewNow(); };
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
    import.Hooks.PrepareScoreView = [this] { PrepareScoreViewNow(); };
    import.Hooks.ScoreReplaced = [this] {
        fileWindow_->SetCaption(QFileInfo(app_.Document.ScoreFileName).fileName());
        fileWindow_->SetTitle(app_.Document.Description);
        chrome_.MeasureRangeSet = false;
    };
    import.Hooks.StopPlayback = [this] {
        if (app_.Playback.Transport.IsPlaying) {
            app_.Playback.Transport.StopRequested = true;
        }
    };
    ConnectMidiIn(app_.Form(), import);
}

}  // namespace nuvelo

namespace nuvelo {

void AppWiring::ConnectWindowFrame() {
    MainWindowFrameContext frame{app_.Edit, app_.Playback.Transport, app_.ScoreView, chrome_, {}, {}, {}, {}};
    frame.RenderScore = [this] { RenderScoreNow(); };
    frame.PrepareScoreView = [this] { PrepareScoreViewNow(); };
    frame.ReloadScore = [this] { ReloadScore(); };
    frame.ShowFMeter = [this] {
        FMeter& meter = app_.FMeterWindow();
        meter.EnsureLoaded();
        meter.show();
    };
    frame_ = std::make_unique<MainWindowFrame>(app_.Form(), std::move(frame));

    referencePicture_ = std::make_unique<ReferencePicture>(app_.Form(), app_.Dialogs);
    // The edit-mode switch until the editing commands bring theirs: entering
    // marks the score changed; the reference picture belongs to edit mode.
    files_.Hooks.EditorChClick = [this] {
        EditState& edit = app_.Edit;
        edit.EditorMode = edit.EditorMode == 0 ? 1 : 0;
        if (edit.EditorMode == 1) {
            app_.Document.ScoreModified = true;
        } else if (files_.Hooks.AutoBeam) {
            files_.Hooks.AutoBeam();
        }
        referencePicture_->EditModeChanged(edit.EditorMode);
    };
}

void AppWiring::ReloadScore() {
    // Nothing opened yet: the reload would blank the score's name and transport.
    if (fileState_.OpenPath.isEmpty()) {
        return;
    }
    // The player must unwind before its score is replaced.
    if (app_.Playback.Transport.IsPlaying) {
        app_.Playback.Transport.StopRequested = true;
        QTimer::singleShot(0, &connections_, [this] { ReloadScore(); });
        return;
    }
    // Reloading drops the changes: they are offered for saving first.
    if (!AskToSaveChanges(files_, NamedFileChangedTitle(app_.Document.ScoreFileName))) {
        return;
    }
    OpenScoreFile(files_);
}

}  // namespace nuvelo
