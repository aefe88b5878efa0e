#include "app/app_wiring.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>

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
#include "forms/score_picture_widget.h"
#include "forms/twips_geometry.h"
#include "render/prepare_view.h"
#include "playback/score_player.h"
#include "render/render_score.h"

namespace nuvelo {

AppWiring::AppWiring(Application& app, std::function<void()> endProgram)
    : app_(app),
      render_(app.Form().Picture(), app.Form().Labels(), app.Document, app.Edit, drawing_, app.Midi, app.Pump,
              app.Playback, chrome_),
      fileWindow_(std::make_unique<Form1FileWindow>(app.Form())),
      files_{app.Document, app.Undo, app.Dialogs, app.Edit, app.Playback, app.Host, *fileWindow_, app.Files, {}},
      exit_{files_, app.Midi, app.edition.programTitle, std::move(endProgram)} {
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
    chrome_.ShowOnWindow = [this] { ShowChromeOnWindow(); };
    editing_ = std::make_unique<EditWiring>(app, render_, [this] { RenderScoreNow(); });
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
    hooks.PrepareScoreView = [this] { PrepareScoreViewNow(); };
    hooks.WaitSlot = commandWait_;
    return hooks;
}

void AppWiring::RenderScoreNow() { DrawOnWindow(RenderScore); }

void AppWiring::PrepareScoreViewNow() { DrawOnWindow(PrepareScoreView); }

void AppWiring::DrawOnWindow(void (*draw)(RenderContext&)) {
    // Asked for during a render: the render runs it afterwards, on the window
    // state that render copied in and shows.
    if (render_.Gate.Busy()) {
        draw(render_);
        return;
    }
    CopyWindowIntoChrome();
    draw(render_);
    ShowChromeOnWindow();
}

namespace {

// Whether the control itself is enabled, whatever its containers are.
bool OwnEnabled(const QWidget* widget) { return !widget->testAttribute(Qt::WA_ForceDisabled); }

void CopyBox(const QWidget* widget, ViewChrome::Box& box) {
    const TwipsRect r = TwipsGeometry(widget);
    box = {r.left, r.top, r.width, r.height};
}

void ShowBox(QWidget* widget, const ViewChrome::Box& box) {
    SetTwipsGeometry(widget, box.Left, box.Top, box.Width, box.Height);
}

// A hidden play-range bar shows the chrome's numbers as far as a scroll bar
// can; the chrome keeps the exact ones, and no change handler runs again.
void ShowPlayRangeBar(QScrollBar* bar, QLabel* caption, const ViewChrome::PlayRangeBar& range, bool enabled) {
    {
        const QSignalBlocker quiet(bar);
        bar->setRange(std::min(range.Min, range.Max), std::max(range.Min, range.Max));
        bar->setValue(range.Value);
    }
    bar->setEnabled(enabled);
    caption->setText(QString::number(range.Value));
}

}  // namespace

void AppWiring::CopyWindowIntoChrome() {
    Form1& f = app_.Form();
    ViewChrome& c = chrome_;
    const TwipsRect form = TwipsGeometry(&f);
    c.FontSizeSetting = app_.ScoreView.FontSizeSetting;
    c.FormWidth = form.width;
    c.FormHeight = form.height;
    c.FormMinimized = f.isMinimized();
    c.FormVisible = !f.isHidden();
    c.FormEnabled = OwnEnabled(&f);

    const TwipsRect pic = TwipsGeometry(f.Pic);
    c.PicLeft = pic.left;
    c.PicTop = pic.top;
    c.PicWidth = pic.width;
    c.PicHeight = pic.height;
    c.PicVisible = !f.Pic->isHidden();
    c.PicFocus = false;

    const TwipsRect scroll = TwipsGeometry(f.PicScroll);
    c.PicScroll = {f.PicScroll->minimum(), f.PicScroll->maximum(), f.PicScroll->value(), f.PicScroll->singleStep(),
                   f.PicScroll->pageStep()};
    c.PicScrollLeft = scroll.left;
    c.PicScrollTop = scroll.top;
    c.PicScrollWidth = scroll.width;
    c.PicScrollHeight = scroll.height;
    c.PicScrollVisible = !f.PicScroll->isHidden();
    c.PicScrollToTop = false;

    const TwipsRect jpg = TwipsGeometry(f.PicJpg);
    c.PicJpgVisible = !f.PicJpg->isHidden();
    c.PicJpgLeft = jpg.left;
    c.PicJpgWidth = jpg.width;
    c.PicJpgHeight = jpg.height;

    const TwipsRect pane = TwipsGeometry(f.ComPic);
    c.ComPicLeft = pane.left;
    c.ComPicTop = pane.top;
    c.ComPicWidth = pane.width;
    c.ComPicHeight = pane.height;
    c.ToolPaneFullyInView = f.MM3->OffersSlideOut();
    const TwipsRect tools = TwipsGeometry(f.EditorFrame);
    c.EditorFrameLeft = tools.left;
    c.EditorFrameTop = tools.top;
    c.EditorFrameWidth = tools.width;
    c.EditorFrameHeight = tools.height;
    c.HpLbLeft = TwipsLeft(f.HpLb);
    c.HpLbWidth = TwipsWidth(f.HpLb);
    c.PwMax = f.pw->maximum();
    c.PwValue = f.pw->value();

    c.TitleText = f.DescriptLabel->text();
    c.TitleFontName = f.DescriptLabel->font().family();
    c.TitleFontSize = f.DescriptLabel->font().pointSizeF();
    CopyBox(f.DescriptLabel, c.DescriptLabel);
    CopyBox(f.DescriptText, c.DescriptText);

    c.LoadFileEnabled = OwnEnabled(f.LoadFile);
    c.VScroll3Enabled = OwnEnabled(f.VScroll3);
    c.VScrollEndMessEnabled = OwnEnabled(f.VScrollEndMess);
    c.VScrollStartMessEnabled = OwnEnabled(f.VScrollStartMess);
    for (int i = 3; i <= 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        c.ViewFontEnabled[k] = OwnEnabled(f.ViewFont[k]);
    }
    c.PedalChEnabled = OwnEnabled(f.PedalCh);
    c.ChLoopEnabled = OwnEnabled(f.ChLoop);
    c.Image2Enabled = OwnEnabled(f.Image2);
    c.Image1Enabled = OwnEnabled(f.Image1);
    for (std::size_t i = 0; i < c.InsImageEnabled.size(); ++i) {
        c.InsImageEnabled[i] = OwnEnabled(f.InsImage[i]);
    }
    c.HScroll1Enabled = OwnEnabled(f.HScroll1);
}

void AppWiring::ShowChromeOnWindow() {
    Form1& f = app_.Form();
    const ViewChrome& c = chrome_;
    if (c.FormVisible && f.isHidden()) {
        f.show();
    }
    if (!c.FormMinimized && f.isMinimized()) {
        f.showMaximized();
    }
    // Set on the bar's old range, so that its change handler takes the
    // picture to the top as a user's scroll would.
    if (c.PicScrollToTop) {
        f.PicScroll->setValue(0);
    }

    SetTwipsGeometry(f.Pic, c.PicLeft, c.PicTop, c.PicWidth, c.PicHeight);
    f.Pic->setVisible(c.PicVisible);
    SetTwipsLeft(f.PicJpg, c.PicJpgLeft);
    SetTwipsWidth(f.PicJpg, c.PicJpgWidth);
    SetTwipsLeft(f.ComPic, c.ComPicLeft);
    SetTwipsTop(f.ComPic, c.ComPicTop);
    SetTwipsLeft(f.EditorFrame, c.EditorFrameLeft);
    SetTwipsTop(f.EditorFrame, c.EditorFrameTop);
    SetTwipsLeft(f.HpLb, c.HpLbLeft);

    {
        // The range is the render's; the picture is already where its value puts it.
        const QSignalBlocker quiet(f.PicScroll);
        f.PicScroll->setSingleStep(c.PicScroll.SmallChange);
        f.PicScroll->setPageStep(c.PicScroll.LargeChange);
        f.PicScroll->setRange(c.PicScroll.Min, c.PicScroll.Max);
        f.PicScroll->setValue(c.PicScroll.Value);
    }
    SetTwipsGeometry(f.PicScroll, c.PicScrollLeft, c.PicScrollTop, c.PicScrollWidth, c.PicScrollHeight);
    f.PicScroll->setVisible(c.PicScrollVisible);

    for (QWidget* title : {static_cast<QWidget*>(f.DescriptLabel), static_cast<QWidget*>(f.DescriptText)}) {
        QFont font = title->font();
        font.setFamily(c.TitleFontName);
        if (c.TitleFontSize > 0) {
            font.setPointSizeF(c.TitleFontSize);
        }
        title->setFont(font);
    }
    ShowBox(f.DescriptLabel, c.DescriptLabel);
    ShowBox(f.DescriptText, c.DescriptText);

    ShowPlayRangeBar(f.VScrollStartMess, f.LabelStartMess, c.VScrollStartMess, c.VScrollStartMessEnabled);
    ShowPlayRangeBar(f.VScrollEndMess, f.LabelEndmess, c.VScrollEndMess, c.VScrollEndMessEnabled);
    f.LoadFile->setEnabled(c.LoadFileEnabled);
    f.VScroll3->setEnabled(c.VScroll3Enabled);
    for (int i = 3; i <= 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        f.ViewFont[k]->setEnabled(c.ViewFontEnabled[k]);
    }
    f.PedalCh->setEnabled(c.PedalChEnabled);
    f.ChLoop->setEnabled(c.ChLoopEnabled);
    f.Image2->setEnabled(c.Image2Enabled);
    f.Image1->setEnabled(c.Image1Enabled);
    for (std::size_t i = 0; i < c.InsImageEnabled.size(); ++i) {
        f.InsImage[i]->setEnabled(c.InsImageEnabled[i]);
    }
    f.HScroll1->setEnabled(c.HScroll1Enabled);
    f.setEnabled(c.FormEnabled);
    // The transport images and "Play Wav" show the PlaybackHost.
    if (app_.Host.View != nullptr) {
        app_.Host.View->ControlsChanged();
    }

    if (c.PicFocus && f.Pic->isVisible()) {
        f.Pic->setFocus();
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
    frame.RenderScore = [this] { RenderScoreNow(); };
    frame.PrepareScoreView = [this] { PrepareScoreViewNow(); };
    frame.ReloadScore = [this] { ReloadScore(); };
    frame.ShowFMeter = [this] { ShowTranscriptionWindow(app_); };
    frame_ = std::make_unique<MainWindowFrame>(app_.Form(), std::move(frame));

    referencePicture_ = std::make_unique<ReferencePicture>(app_.Form(), app_.Dialogs);
    // The "Edit" image, Ctrl+E, New, Open and Save switch the mode alike.
    editMode_ = std::make_unique<EditModeWiring>(
        app_, editing_->Context(), *referencePicture_, [this] { PrepareScoreViewNow(); },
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
