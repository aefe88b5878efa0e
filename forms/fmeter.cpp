/*
 * Implements the recording and transcription window FMeter. Its constructor builds every control
 * at twip positions and resets them quietly to default TranscriptionSettings. It then connects
 * each control to its setting or to a free function: wave view, analysis, count-in and take,
 * found-notes playback, wave players and insertion. Settings, State and Drag are shared with those
 * functions, which reach the controls through hook lambdas built afresh on each call. EnsureLoaded
 * and Unload give the window load and unload semantics: loaded_ marks a loaded window, re-loads
 * reset the controls first, and a close only hides the window and runs CloseActions.
 */
#include "forms/fmeter.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPainter>
#include <QPalette>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "forms/controls.h"
#include "forms/twips_geometry.h"
#include "forms/wave_picture.h"
#include "platform/paths.h"
#include "playback/midi_output.h"
#include "playback/playback_state.h"
#include "score/edit_state.h"
#include "score/score_document.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/wave_player.h"
#include "playback/play_note.h"
#include "playback/sound_note.h"
#include "transcribe/found_notes_midi.h"
#include "transcribe/insert_found_notes.h"
#include "transcribe/note_finder.h"
#include "transcribe/open_wave.h"
#include "transcribe/recording.h"
#include "transcribe/take.h"
#include "transcribe/wave_analysis.h"
#include "transcribe/window_settings.h"

namespace nuvelo {

namespace {

// The window is 12225 × 5400 twips with its frame; this is what lies inside.
constexpr double kClientWidthTwips = 12135;
// The client height; the reserved panel's top lies below it.
constexpr double kClientHeightTwips = 5070;
// Height of the top band of controls; the wave strip and picture begin below it.
constexpr double kFrameInsNoteHeight = 2160;
// Where the "outside" controls lie: beyond the right edge of their frame.
constexpr double kOutsideLeft = 12500;

// The count-in click the close must silence.
constexpr int kCountInKey = 69;
// The window's note player sounds on channel 1 with this program.
constexpr int kTranscriptionProgram = 17;
// Channel and program are selected once, when RunLoad opens the MIDI output.
constexpr int kTranscriptionProgramChannel = 1;

// The view the window's design and load give it, before any wave is shown.
constexpr double kLoadScaleLeft = 400;

// Face for the quantisation and note-choice captions, which are set in music symbols.
constexpr char kMusicFace[] = "ZelF31";

// Names the widget, places it in twips, and returns it, so creation, naming and placement fit one
// expression.
template <class W>
W* Named(W* widget, const QString& name, double left, double top, double width, double height) {
    widget->setObjectName(name);
    SetTwipsGeometry(widget, left, top, width, height);
    return widget;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, double left, double top,
                    double width, double height) {
    return Named(new QPushButton(caption, parent), name, left, top, width, height);
}

// A graphical check box: a button that stays pressed while on.
QPushButton* GraphicalCheck(QWidget* parent, const QString& name, const QString& caption, double left,
                            double top, double width, double height) {
    // Stays pressed while on; toggled carries its state.
    QPushButton* b = Button(parent, name, caption, left, top, width, height);
    b->setCheckable(true);
    return b;
}

QScrollBar* Bar(QWidget* parent, Qt::Orientation orientation, const QString& name, double left, double top,
                double width, double height) {
    return Named(new QScrollBar(orientation, parent), name, left, top, width, height);
}

// Sets the range and the arrow and page steps in one call.
void SetRange(QScrollBar* bar, int min, int max, int single, int page) {
    bar->setRange(min, max);
    bar->setSingleStep(single);
    bar->setPageStep(page);
}

QFont MusicFont(double points) {
    QFont f(QString::fromLatin1(kMusicFace));
    f.setPointSizeF(points);
    return f;
}

// Sets a control's value without raising its change event, as a control
// made anew holds its design value.
template <class W, class F>
void Quietly(W* widget, F&& set) {
    // The previous blocking state is restored, so a call nested inside other blocking leaves it
    // blocked.
    const bool was = widget->blockSignals(true);
    set(widget);
    widget->blockSignals(was);
}

}  // namespace

// Order matters: all controls exist before ResetControls touches them. The reset runs before
// Connect, so no design value reaches a handler. Pictures are loaded last, once the buttons have
// their final sizes.
FMeter::FMeter(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FMeter"));
    setWindowTitle(QStringLiteral("Recording Voice"));
    SetTwipsGeometry(this, 0, 0, kClientWidthTwips, kClientHeightTwips);
    // The window cannot be resized from its twip-derived size.
    setFixedSize(size());
    BuildWorkArea();
    BuildReservedPanel();
    ResetControls();
    Connect();
    ConnectInsertion();
    LoadPictures();
}

std::vector<QAbstractButton*> FMeter::PictureButtons() const {
    // The buttons that may show a drawn picture; OptQuan[4] is one of them and has an empty
    // caption.
    return {CmdReady, Command2, ChSel, ChSilent, CmTranslate, PlayNoteCmd, StopNoteCmd, OptQuan[4]};
}

void FMeter::LoadPictures() {
    // Drawn by the build into the data folder, named after their controls:
    // "OptQuan4.png" for OptQuan(4).
    const QString folder = AppFile(QStringLiteral("pictures"));
    for (QAbstractButton* button : PictureButtons()) {
        // Without a picture the button keeps its caption.
        if (const QPixmap picture = ControlPicture(folder, button->objectName()); !picture.isNull()) {
            button->setIcon(QIcon(picture));
            // The icon is square: the shorter side minus 6, but at least 8 pixels. A 40 × 33 pixel
            // button gives 27.
            const int side = std::max(8, std::min(button->width(), button->height()) - 6);
            button->setIconSize(QSize(side, side));
        }
    }
}

FMeter::~FMeter() = default;

void FMeter::BuildWorkArea() {
    FrameInsNote = Named(new QWidget(this), QStringLiteral("FrameInsNote"), 0, 0, kClientWidthTwips,
                         kFrameInsNoteHeight);
    QWidget* f = FrameInsNote;
    CmdReady = Button(f, QStringLiteral("CmdReady"), {}, 120, 120, 600, 500);
    Command2 = Button(f, QStringLiteral("Command2"), {}, 780, 120, 600, 500);
    RecLamp = Named(new QLabel(f), QStringLiteral("RecLamp"), 1440, 180, 375, 375);
    ComboMeas = Named(new QComboBox(f), QStringLiteral("ComboMeas"), 1920, 120, 800, 315);
    ComboMeas->setEditable(true);
    // Offers 1 to 9 bars; being editable, other counts can be typed in.
    for (int i = 1; i <= 9; ++i) {
        ComboMeas->addItem(QString::number(i));
    }
    Label1 = Named(new QLabel(QStringLiteral("Bars"), f), QStringLiteral("Label1"), 2760, 160, 450, 255);
    TimerInterval = Named(new QLabel(f), QStringLiteral("TimerInterval"), 1920, 540, 1200, 255);
    HSTempo = Bar(f, Qt::Vertical, QStringLiteral("HSTempo"), 3300, 120, 255, 1900);
    // The tempo range comes from the window settings' limits.
    SetRange(HSTempo, WindowTempoMin, WindowTempoMax, 1, 10);
    LabelTempo = Button(f, QStringLiteral("LabelTempo"), {}, 3600, 120, 700, 375);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    arial.setBold(true);
    LabelTempo->setFont(arial);
    // Its Play and Stop buttons are found again by object name in ConnectWavePlayers.
    MMControl1Bar = Named(new QWidget(f), QStringLiteral("MMControl1"), 3600, 600, 1000, 375);
    auto* barLayout = new QHBoxLayout(MMControl1Bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    for (const char* name : {"Play", "Stop"}) {
        auto* b = new QToolButton(MMControl1Bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(name));
        barLayout->addWidget(b);
    }

    FrameQuan = Named(new QGroupBox(QStringLiteral("Duration Quantized"), f), QStringLiteral("FrameQuan"), 4800, 60,
                      2100, 900);
    // The group makes the five quantisation buttons exclusive and belongs to the window.
    auto* quan = new QButtonGroup(this);
    const char* quanCaptions[] = {"r", "x", "e", "q", ""};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = GraphicalCheck(FrameQuan, QStringLiteral("OptQuan(%1)").arg(i),
                                        QString::fromLatin1(quanCaptions[i]), 60 + i * 400, 300, 375, 500);
        b->setFont(MusicFont(18));
        quan->addButton(b, i);
        OptQuan[static_cast<std::size_t>(i)] = b;
    }
    quan->setExclusive(true);
    FrameScTr = Named(new QGroupBox(QStringLiteral("Choose Note"), f), QStringLiteral("FrameScTr"), 4800, 1020, 2100,
                      1080);
    const char* scTrCaptions[] = {"7 # < b !", "12 # b", "24 < !"};
    // These radio buttons share a parent and so exclude one another without a group.
    for (int i = 0; i < 3; ++i) {
        QRadioButton* b = Named(new QRadioButton(QString::fromLatin1(scTrCaptions[i]), FrameScTr),
                                QStringLiteral("OptScTr(%1)").arg(i), 120, 240 + i * 270, 1900, 270);
        b->setFont(MusicFont(18));
        OptScTr[static_cast<std::size_t>(i)] = b;
    }

    ChSel = GraphicalCheck(f, QStringLiteral("ChSel"), {}, 7020, 120, 375, 500);
    ChSilent = GraphicalCheck(f, QStringLiteral("ChSilent"), {}, 7440, 120, 375, 500);
    CmTranslate = Button(f, QStringLiteral("CmTranslate"), {}, 7860, 120, 600, 500);
    PlayNoteCmd = Button(f, QStringLiteral("PlayNoteCmd"), {}, 8520, 120, 600, 500);
    StopNoteCmd = Button(f, QStringLiteral("StopNoteCmd"), {}, 9180, 120, 600, 500);
    HSBaseF = Bar(f, Qt::Horizontal, QStringLiteral("HSBaseF"), 7020, 780, 2700, 255);
    SetRange(HSBaseF, 330, 660, 1, 10);
    LabelBaseF = Named(new QLabel(f), QStringLiteral("LabelBaseF"), 9780, 780, 600, 255);
    OctIns = Bar(f, Qt::Vertical, QStringLiteral("OctIns"), 7020, 1140, 255, 900);
    SetRange(OctIns, 1, 3, 1, 1);
    Text1 = Named(new QLineEdit(f), QStringLiteral("Text1"), 7320, 1140, 255, 315);
    Text3 = Named(new QLineEdit(f), QStringLiteral("Text3"), 7320, 1725, 255, 315);
    for (QLineEdit* t : {Text1, Text3}) {
        t->setFrame(false);
    }
    ChTempoToSheet = GraphicalCheck(f, QStringLiteral("ChTempoToSheet"), QStringLiteral("==>>>"), 7740, 1200, 900,
                                    375);
    ChExactNote = GraphicalCheck(f, QStringLiteral("ChExactNote"), QStringLiteral("Exact"), 8700, 1200, 900, 375);
    InsertImage = new ToggleImage(QStringLiteral("InsertImage"), f);
    InsertImage->setText(QStringLiteral("Insert to Note Sheet"));
    SetTwipsGeometry(InsertImage, 9780, 1140, 2200, 900);

    // kOutsideLeft lies beyond the client width, so this control and the ones below placed there
    // cannot be seen in the fixed-size window; several are also hidden by the reset.
    MMControl2 = Named(new QWidget(f), QStringLiteral("MMControl2"), kOutsideLeft, 120, 1000, 375);
    {
        auto* layout = new QHBoxLayout(MMControl2);
        layout->setContentsMargins(0, 0, 0, 0);
        RecordButton = new QToolButton(MMControl2);
        RecordButton->setObjectName(QStringLiteral("Record"));
        RecordButton->setText(QStringLiteral("Record"));
        RecordStopButton = new QToolButton(MMControl2);
        RecordStopButton->setObjectName(QStringLiteral("Stop"));
        RecordStopButton->setText(QStringLiteral("Stop"));
        for (QToolButton* b : {RecordButton, RecordStopButton}) {
            // Tab is the only way to them.
            b->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(b);
        }
    }
    ChLoop = Named(new QCheckBox(QStringLiteral("Loop"), f), QStringLiteral("ChLoop"), kOutsideLeft, 600, 900, 255);
    SampleTime = Bar(f, Qt::Horizontal, QStringLiteral("SampleTime"), kOutsideLeft, 960, 1500, 255);
    SetRange(SampleTime, 5, 7000, 5, 150);
    VSMinDur = Bar(f, Qt::Vertical, QStringLiteral("VSMinDur"), kOutsideLeft, 1260, 255, 800);
    SetRange(VSMinDur, 1, 32, 1, 1);

    // The wave picture fills the lower part of the window; its mouse reaches PictureMouse through
    // onMouse.
    P = new WavePicture(Settings, this);
    SetTwipsGeometry(P, 75, 2220, 12060, 2835);
    // A thin strip just above the picture, with P3 inside it; both are hidden by the reset.
    P2 = Named(new QWidget(this), QStringLiteral("P2"), 75, 2040, 12060, 180);
    P3 = Named(new QWidget(P2), QStringLiteral("P3"), 0, 0, 600, 180);
    // The count-in figure lies over the middle of the picture area, with the same top and height.
    LblCounter = Named(new QLabel(this), QStringLiteral("LblCounter"), 4500, 2220, 3000, 2835);
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(120);
    LblCounter->setFont(big);
    LblCounter->setAlignment(Qt::AlignCenter);
    // &H0000C0C0& on a transparent ground, with a single border.
    // A plain frame is drawn in the text's colour.
    LblCounter->setFrameStyle(QFrame::Box | QFrame::Plain);
    LblCounter->setLineWidth(1);
    LblCounter->setAutoFillBackground(false);
    QPalette counterColours = LblCounter->palette();
    // The text colour sets both the figure and its plain frame.
    counterColours.setColor(QPalette::WindowText, QColor(192, 192, 0));
    LblCounter->setPalette(counterColours);
    // The count-in is heard and the take's length is measured: a coarse
    // timer may fire 5 % early or late, so both keep to the millisecond.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // TimerCounter below gets the same precise type.
    Timer1->setTimerType(Qt::PreciseTimer);
    TimerCounter = new QTimer(this);
    TimerCounter->setObjectName(QStringLiteral("TimerCounter"));
    TimerCounter->setTimerType(Qt::PreciseTimer);
}

void FMeter::BuildReservedPanel() {
    // The panel starts below the client height, so none of its controls are seen, though they
    // still exist and are connected.
    ReservedFr = Named(new QGroupBox(QStringLiteral("Reserved"), this), QStringLiteral("ReservedFr"), 120, 5640, 12195,
                       6735);
    QWidget* r = ReservedFr;
    CMOpenWave = Button(r, QStringLiteral("CMOpenWave"), QStringLiteral("OPen Wave"), 120, 240, 1200, 375);
    TextWaveFile = Named(new QLineEdit(r), QStringLiteral("TextWaveFile"), 1440, 240, 5000, 315);
    MMCWave = Named(new QWidget(r), QStringLiteral("MMCWave"), 6600, 240, 1000, 375);
    {
        auto* layout = new QHBoxLayout(MMCWave);
        layout->setContentsMargins(0, 0, 0, 0);
        for (const char* name : {"Play", "Stop"}) {
            auto* b = new QToolButton(MMCWave);
            b->setObjectName(QString::fromLatin1(name));
            b->setText(QString::fromLatin1(name));
            layout->addWidget(b);
        }
    }
    MidiCMD = Button(r, QStringLiteral("MidiCMD"), QStringLiteral("Craete Midi"), 120, 720, 1200, 375);
    Command3 = Button(r, QStringLiteral("Command3"), QStringLiteral("Midi Code"), 1440, 720, 1200, 375);
    Command4 = Button(r, QStringLiteral("Command4"), QStringLiteral("Wave Code"), 2760, 720, 1200, 375);
    ScaleCMD = Button(r, QStringLiteral("ScaleCMD"), QStringLiteral("Scale"), 4080, 720, 1200, 375);
    ZoomIn = Button(r, QStringLiteral("ZoomIn"), QStringLiteral("Zoom In"), 120, 1200, 1200, 375);
    ZoomOut = Button(r, QStringLiteral("ZoomOut"), QStringLiteral("Zoom Out"), 1440, 1200, 1200, 375);
    GotoLeft = Button(r, QStringLiteral("GotoLeft"), QStringLiteral("<"), 2760, 1200, 600, 375);
    GotoRight = Button(r, QStringLiteral("GotoRight"), QStringLiteral(">"), 3480, 1200, 600, 375);
    CutOff = Bar(r, Qt::Vertical, QStringLiteral("CutOff"), 4200, 1200, 255, 1200);
    SetRange(CutOff, 0, 10, 1, 1);
    FrameMethod = Named(new QGroupBox(QStringLiteral("Method"), r), QStringLiteral("FrameMethod"), 4560, 1200, 2400,
                        1300);
    const char* methods[] = {"Simple", "Women", "Men"};
    for (int i = 0; i < 3; ++i) {
        Method[static_cast<std::size_t>(i)] = Named(new QRadioButton(QString::fromLatin1(methods[i]), FrameMethod),
                                                    QStringLiteral("Method(%1)").arg(i), 120, 240 + i * 300, 1200, 270);
    }
    Combo1to9 = Named(new QComboBox(FrameMethod), QStringLiteral("Combo1to9"), 1440, 240, 800, 315);
    Combo1to9->setEditable(true);
    for (int i = 1; i <= 8; ++i) {
        Combo1to9->addItem(QString::number(i));
    }
    // Thirteen keys 300 twips apart. kBlack marks the black keys, which sit higher (top 2700) and
    // are shorter (600) than the white ones (3000, 900).
    for (int i = 0; i < 13; ++i) {
        static constexpr bool kBlack[13] = {false, true, false, true, false, false, true,
                                            false, true, false, true, false, false};
        QPushButton* key = Button(r, QStringLiteral("Klav(%1)").arg(i), {}, 120 + i * 300, kBlack[i] ? 2700 : 3000,
                                  280, kBlack[i] ? 600 : 900);
        Klav[static_cast<std::size_t>(i)] = key;
    }
    // A thin bar, hidden by the reset and shown or hidden by the found-notes player through
    // ShowSori.
    CmdSori = Button(r, QStringLiteral("CmdSori"), {}, 120, 3960, 3900, 120);
    FrameOctave = Named(new QGroupBox(QStringLiteral("Octave"), r), QStringLiteral("FrameOctave"), 4200, 2700, 3600,
                        600);
    auto* octaves = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        QRadioButton* b = Named(new QRadioButton(QString::number(i), FrameOctave),
                                QStringLiteral("OptionOctave(%1)").arg(i), 120 + i * 420, 240, 420, 270);
        octaves->addButton(b, i);
        OptionOctave[static_cast<std::size_t>(i)] = b;
    }
    CmdStopNotes = Button(r, QStringLiteral("CmdStopNotes"), QStringLiteral("StopNotes"), 7920, 2700, 1200, 375);
    ChPlay = GraphicalCheck(r, QStringLiteral("ChPlay"), QStringLiteral(" TimingPlay"), 9240, 2700, 1400, 375);
    ErrorNote = Bar(r, Qt::Horizontal, QStringLiteral("ErrorNote"), 120, 4320, 3900, 255);
    SetRange(ErrorNote, 960, 1040, 1, 10);
    ErrorTxt = Named(new QLineEdit(r), QStringLiteral("ErrorTxt"), 4200, 4320, 3000, 315);
    FrameDastgah = Named(new QGroupBox(r), QStringLiteral("FrameDastgah"), 7320, 4320, 1800, 2200);
    // 35 boxes in 5 columns and 7 rows, 300 twips apart; tristate so that a grayed key box can be
    // shown.
    for (int i = 0; i < 35; ++i) {
        auto* box = new QCheckBox(FrameDastgah);
        box->setObjectName(QStringLiteral("Dastgah(%1)").arg(i));
        SetTwipsGeometry(box, 60 + (i % 5) * 300, 60 + (i / 5) * 300, 255, 255);
        box->setTristate(true);
        Dastgah[static_cast<std::size_t>(i)] = box;
    }
}

void FMeter::ResetControls() {
    // Settings return to their defaults, and every control below is set to them without its
    // handler writing back.
    Settings = TranscriptionSettings{};
    const TranscriptionSettings& d = Settings;
    Quietly(ComboMeas, [&](QComboBox* c) { c->setEditText(d.ComboMeas); });
    Quietly(SampleTime, [&](QScrollBar* b) { b->setValue(d.SampleTime); });
    TimerInterval->setText(QStringLiteral("150 ms"));
    Timer1->stop();
    // The end timer's interval is replaced by RunLoad and by each SampleTime change.
    Timer1->setInterval(1000);
    TimerCounter->stop();
    // The beat timer waits for an interval from ArmBeat.
    TimerCounter->setInterval(0);
    RecLamp->setStyleSheet(QStringLiteral("background-color: #008000; border-radius: 12px;"));
    Quietly(HSTempo, [&](QScrollBar* b) { b->setValue(d.HSTempo); });
    LabelTempo->setText(QString::number(d.HSTempo));
    for (int i = 0; i < 5; ++i) {
        Quietly(OptQuan[static_cast<std::size_t>(i)], [&](QPushButton* b) { b->setChecked(i == d.OptQuan); });
    }
    for (int i = 0; i < 3; ++i) {
        Quietly(OptScTr[static_cast<std::size_t>(i)],
                [&](QRadioButton* b) { b->setChecked(i == static_cast<int>(d.OptScTr)); });
        Quietly(Method[static_cast<std::size_t>(i)],
                [&](QRadioButton* b) { b->setChecked(i == static_cast<int>(d.Method)); });
    }
    Quietly(ChSel, [&](QPushButton* b) { b->setChecked(d.ChSel); });
    Quietly(ChSilent, [&](QPushButton* b) { b->setChecked(d.ChSilent); });
    Quietly(HSBaseF, [&](QScrollBar* b) { b->setValue(d.HSBaseF); });
    LabelBaseF->setText(QString::number(d.HSBaseF));
    Quietly(OctIns, [&](QScrollBar* b) { b->setValue(d.OctIns); });
    Text1->setText(QStringLiteral("8"));
    Text3->setText(QStringLiteral("8"));
    Quietly(ChTempoToSheet, [&](QPushButton* b) { b->setChecked(d.ChTempoToSheet); });
    Quietly(ChExactNote, [&](QPushButton* b) { b->setChecked(d.ChExactNote); });
    Quietly(ChLoop, [&](QCheckBox* b) { b->setChecked(d.ChLoop); });
    // These three controls keep their values but are hidden.
    ChLoop->hide();
    SampleTime->hide();
    Quietly(VSMinDur, [&](QScrollBar* b) { b->setValue(d.VSMinDur); });
    VSMinDur->hide();
    P->Clear();
    P2->hide();
    P3->hide();
    LblCounter->setText(QStringLiteral("3"));
    LblCounter->hide();
    TextWaveFile->clear();
    Quietly(CutOff, [&](QScrollBar* b) { b->setValue(d.CutOff); });
    Quietly(Combo1to9, [&](QComboBox* c) { c->setEditText(d.Combo1to9); });
    CmdSori->hide();
    for (int i = 0; i < 8; ++i) {
        Quietly(OptionOctave[static_cast<std::size_t>(i)], [&](QRadioButton* b) { b->setChecked(i == d.OptionOctave); });
    }
    Quietly(ChPlay, [&](QPushButton* b) { b->setChecked(d.ChPlay); });
    // The deviation display starts over with its controls: a run that names
    // no note must not bring back the last window's values.
    State.Finder.ErrorNote = NoteFinderTrace{}.ErrorNote;
    State.Finder.ErrorTxt = NoteFinderTrace{}.ErrorTxt;
    ShowDeviation();
    PrintedLines.clear();
    update();
    FrameDastgah->hide();
    Grid = KeyGrid{};
    ShowKeyGrid();
    CmTranslate->setEnabled(true);
    PlayNoteCmd->setEnabled(true);
}

// Each control writes its own setting; some also recompute the view or the sample time.
void FMeter::Connect() {
    connect(HSBaseF, &QScrollBar::valueChanged, this, [this](int v) { HSBaseFChange(v); });
    connect(HSTempo, &QScrollBar::valueChanged, this, [this](int v) { HSTempoChange(v); });
    // A new cutoff redraws the wave at once.
    connect(CutOff, &QScrollBar::valueChanged, this, [this](int v) {
        Settings.CutOff = v;
        ViewWave();
    });
    connect(VSMinDur, &QScrollBar::valueChanged, this, [this](int v) { Settings.VSMinDur = v; });
    connect(SampleTime, &QScrollBar::valueChanged, this, [this](int v) { SampleTimeChange(v); });
    connect(OctIns, &QScrollBar::valueChanged, this, [this](int v) { Settings.OctIns = v; });
    connect(ErrorNote, &QScrollBar::valueChanged, this, [this](int v) { State.Finder.ErrorNote = v; });
    for (int i = 0; i < 5; ++i) {
        // toggled fires for the button turned off as well as the one turned on; only the latter
        // acts, so one change runs the handler once.
        connect(OptQuan[static_cast<std::size_t>(i)], &QPushButton::toggled, this, [this, i](bool on) {
            if (on) {
                OptQuanClick(i);
            }
        });
    }
    for (int i = 0; i < 3; ++i) {
        connect(OptScTr[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                Settings.OptScTr = static_cast<NoteChoice>(i);
            }
        });
        connect(Method[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                Settings.Method = static_cast<CycleMethod>(i);
            }
        });
    }
    for (int i = 0; i < 8; ++i) {
        connect(OptionOctave[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                OptionOctaveClick(i);
            }
        });
    }
    connect(ChSel, &QPushButton::toggled, this, [this](bool on) { Settings.ChSel = on; });
    connect(ChSilent, &QPushButton::toggled, this, [this](bool on) { Settings.ChSilent = on; });
    connect(ChTempoToSheet, &QPushButton::toggled, this, [this](bool on) { Settings.ChTempoToSheet = on; });
    connect(ChExactNote, &QPushButton::toggled, this, [this](bool on) { Settings.ChExactNote = on; });
    connect(ChLoop, &QCheckBox::toggled, this, [this](bool on) { Settings.ChLoop = on; });
    connect(ChPlay, &QPushButton::toggled, this, [this](bool on) { Settings.ChPlay = on; });
    // Typed text is stored and the sample time recomputed on each edit.
    connect(ComboMeas, &QComboBox::editTextChanged, this, [this](const QString& text) {
        Settings.ComboMeas = text;
        ComboMeasClick();
    });
    // Picking an item again without changing the text still recomputes the sample time.
    connect(ComboMeas, &QComboBox::activated, this, [this](int) { ComboMeasClick(); });
    connect(Combo1to9, &QComboBox::editTextChanged, this, [this](const QString& text) { Settings.Combo1to9 = text; });
    connect(CmTranslate, &QPushButton::clicked, this, [this] { CmTranslateClick(); });
    const auto redraw = [this] { ViewWave(); };
    // The navigation helpers get a redraw callback, and the selection is redrawn after each move.
    connect(GotoLeft, &QPushButton::clicked, this, [this, redraw] {
        WaveGotoLeft(Settings, redraw);
        P->SelectionChanged();
    });
    connect(GotoRight, &QPushButton::clicked, this, [this, redraw] {
        WaveGotoRight(Settings, State.Lenf97, redraw);
        P->SelectionChanged();
    });
    connect(ZoomIn, &QPushButton::clicked, this, [this, redraw] {
        WaveZoomIn(Settings, redraw);
        P->SelectionChanged();
    });
    connect(ZoomOut, &QPushButton::clicked, this, [this, redraw] {
        WaveZoomOut(Settings, State.Lenf97, redraw);
        P->SelectionChanged();
    });
    // The picture's mouse actions arrive here and reach PictureMouse as an int.
    P->onMouse = [this](WavePicture::MouseAction action, double x) { PictureMouse(static_cast<int>(action), x); };
    ConnectFoundNotes();
    ConnectTake();
    ConnectWavePlayers();
}

// Does nothing while loaded. The first load relies on the constructor's reset; every later load
// resets first, so a re-opened window starts from defaults. onLoad runs only after RunLoad has
// finished.
void FMeter::EnsureLoaded() {
    if (loaded_) {
        return;
    }
    if (everLoaded_) {
        ResetControls();
    }
    loaded_ = true;
    everLoaded_ = true;
    RunLoad();
    if (onLoad) {
        onLoad();
    }
}

void FMeter::Unload() {
    hide();
    // Close actions run only for a loaded window, so a second close does nothing more.
    if (loaded_) {
        CloseActions();
    }
    // Once cleared, the count-in's Closed hook reports true, so a count-in still running sees the
    // close.
    loaded_ = false;
}

void FMeter::closeEvent(QCloseEvent* event) {
    // Closing is never refused; the window is only hidden, since a handler of
    // it may still be running, and its controls count as gone.
    Unload();
    // The close is always accepted.
    event->accept();
}

void FMeter::ShowWindow() {
    // Loading comes first, so a window shown for the first time starts from RunLoad's state.
    EnsureLoaded();
    show();
    raise();
    activateWindow();
}

// With a playback state present the tempo is the shared one; otherwise the window keeps its own.
double FMeter::ShownTempo() const { return Services.Playback ? Services.Playback->Tempo.ShownTempo : ownTempo_; }

void FMeter::SetShownTempo(double tempo) {
    if (Services.Playback) {
        Services.Playback->Tempo.ShownTempo = tempo;
    } else {
        ownTempo_ = tempo;
    }
}

void FMeter::RunLoad() {
    Drag.SelFlag = false;
    MidiOutput* midi = Services.Midi;
    // The output is opened only when its handle is 0, and program and key table are set only on
    // that open.
    if (midi && midi->MidiOutHandle == 0) {
        midi->MidiOpen();
        midi->MidiSelectProgram(kTranscriptionProgram, kTranscriptionProgramChannel);
        midi->BuildKeyTable(kUntransposedBaseKey);
    }
    // The file tempo is the starting point, overridden below by a tempo found at the cursor.
    const double fileTempo = Services.Playback ? Services.Playback->Tempo.FileTempo : ownTempo_;
    SetShownTempo(fileTempo);
    // A selection left at the design place would be analysed unseen: the
    // load starts with none.
    Settings.PScaleLeft = kLoadScaleLeft;
    // Clears any selection left from the last use.
    Settings.ImgSel = WaveSelection{};
    // SampleTime × 30 ms; a value of 150 gives 4500 ms until the next SampleTime change.
    Timer1->setInterval(SampleTime->value() * 30);
    OctaveOption = 3;
    LastNote = 0;
    // The tempo in force at the cursor wins over the file tempo when the score has one.
    if (Services.Document && Services.Edit) {
        const std::optional<double> tempo = TempoAtCursor(Services.Document->ScoreLines, Services.Edit->CursorIndex,
                                                          fileTempo);
        if (tempo) {
            SetShownTempo(*tempo);
            // The slider takes the rounded tempo. For 72.5 it stands at 72; the change below then
            // sets the shown tempo to 72 and the label reads 72. For 80 the change returns early
            // and the label reads 80.
            HSTempo->setValue(RoundHalfEven(*tempo));
            // The slider raises its change even when it already stood there.
            HSTempoChange(HSTempo->value());
            LabelTempo->setText(QString::number(ShownTempo()));
        }
    }
    if (Services.Playback) {
        // The measure length is fixed before ComboMeasClick uses it.
        Services.Playback->Player.MeasureLength = 16;
    }
    ComboMeasClick();
    // A recording left from before is stale; failing to delete it harms nothing.
    QFile::remove(WorkFile(QStringLiteral("Tmp.Wav")));
}

// Stops the end timer, abandons a running count-in, stops the beat timer, drops the take, silences
// a click still sounding, asks a running analysis to stop, and hides the playback marker.
void FMeter::CloseActions() {
    Timer1->stop();
    if (countIn_.Running()) {
        countIn_.Abandon(CountInWiring());
    }
    TimerCounter->stop();
    take_.Drop(RecorderDevice());
    if (Services.Midi && Services.Midi->CountInFlag) {
        // The click may still sound; it only goes out while the flag is set.
        Services.Midi->MidiNoteOff(kCountInKey, kCountInChannel);
        Services.Midi->CountInFlag = false;
    }
    if (Services.Playback && State.Analysing) {
        // The analysis is stopped only by raising the shared transport flag; it is not waited for.
        Services.Playback->Transport.StopRequested = true;
    }
    P->HideMarker();
}

// Redraws the wave picture from the current settings, state, wave file, folder and tempo, then
// shows the selection.
void FMeter::ViewWave() {
    WaveViewInput input;
    input.TextWaveFile = TextWaveFile->text();
    input.Folder = Services.AnalysisFolder;
    input.ShownTempo = ShownTempo();
    P->SetDrawing(nuvelo::ViewWave(Settings, State, input));
    P->SelectionChanged();
}

void FMeter::ComboMeasClick() {
    // Without a playback state the measure length is taken as 16.
    const int measure = Services.Playback ? Services.Playback->Player.MeasureLength : 16;
    // A new value reaches SampleTimeChange through the bar's change signal; an unchanged one does
    // not.
    SampleTime->setValue(RecordingSampleTime(ComboMeas->currentText(), ShownTempo(), measure));
}

void FMeter::SampleTimeChange(int value) {
    Settings.SampleTime = value;
    // The interval comes from RecordingIntervalMs and is shown in milliseconds.
    const int interval = RecordingIntervalMs(value);
    Timer1->setInterval(interval);
    TimerInterval->setText(QStringLiteral("%1 ms").arg(interval));
}

void FMeter::CmTranslateClick() {
    // A take in progress owns the wave file; its end runs the analysis.
    if (TakeRunning()) {
        return;
    }
    AnalysisInput input;
    input.TextWaveFile = TextWaveFile->text();
    input.ShownTempo = ShownTempo();
    input.Folder = Services.AnalysisFolder;
    if (Services.Document && Services.Edit) {
        // Key letters are passed only when both document and edit state exist.
        input.Key = KeyLettersInForce(Services.Document->ScoreLines, Services.Edit->CursorIndex);
    }
    AnalysisHooks hooks;
    hooks.StopRecordingTimer = [this] { Timer1->stop(); };
    hooks.EnableAnalysis = [this](bool on) { CmTranslate->setEnabled(on); };
    hooks.ViewWave = [this] {
        SyncSelectionControls();
        ShowDeviation();
        ViewWave();
    };
    hooks.PlayFoundNotes = [this] { PlayNoteCmdClick(); };
    // The free function of the same name does the analysis; the selection check box is then
    // brought in line with Settings.
    nuvelo::CmTranslateClick(Settings, State, input, hooks);
    SyncSelectionControls();
}

// The bar is set without raising valueChanged, so State keeps the finder's value even when the bar
// clamps it to 960..1040.
void FMeter::ShowDeviation() {
    // The note finder leaves the deviation of the last note it named.
    Quietly(ErrorNote, [&](QScrollBar* b) { b->setValue(State.Finder.ErrorNote); });
    ErrorTxt->setText(State.Finder.ErrorTxt);
}

void FMeter::SyncSelectionControls() {
    // The analysis may turn the selection on to leave out the leading silence.
    Quietly(ChSel, [&](QPushButton* b) { b->setChecked(Settings.ChSel); });
    // Redraws the selection after the box follows Settings.ChSel.
    P->SelectionChanged();
}

void FMeter::HSBaseFChange(int value) {
    Settings.HSBaseF = value;
    LabelBaseF->setText(QString::number(value));
    // Pitch bends go out only when ReferenceBends gives a value and MIDI is present, one each on
    // the koron, natural and sori channels.
    const std::optional<std::array<int, 3>> bends = ReferenceBends(value);
    if (bends && Services.Midi) {
        Services.Midi->MidiPitchBend(0, (*bends)[0], kKoronChannel);
        Services.Midi->MidiPitchBend(0, (*bends)[1], kNaturalChannel);
        Services.Midi->MidiPitchBend(0, (*bends)[2], kSoriChannel);
    }
}

void FMeter::HSTempoChange(int value) {
    Settings.HSTempo = value;
    // An unchanged tempo still updates the stored slider setting but recomputes nothing.
    if (value == ShownTempo()) {
        return;
    }
    SetShownTempo(value);
    LabelTempo->setText(QString::number(value));
    ComboMeasClick();
    ViewWave();
}

void FMeter::OptQuanClick(int index) {
    Settings.OptQuan = index;
    // The bar's own handler also stores the value; it is read back so that Settings holds the
    // value as the bar clamped it to 1..32.
    VSMinDur->setValue(QuantumOfOption(index));
    Settings.VSMinDur = VSMinDur->value();
    ViewWave();
}

void FMeter::OptionOctaveClick(int index) {
    // OctaveOption is also reached by the found-notes player through a pointer.
    OctaveOption = index;
    Settings.OptionOctave = index;
}

void FMeter::PictureMouse(int action, double x) {
    switch (static_cast<WavePicture::MouseAction>(action)) {
    case WavePicture::MouseAction::Down: WaveMouseDown(Settings, Drag, State.BitRate, x); break;
    case WavePicture::MouseAction::Move: WaveMouseMove(Settings, Drag, x); break;
    case WavePicture::MouseAction::Up: WaveMouseUp(Drag, State.BitRate, x); break;
    }
    // The selection is redrawn after every action.
    P->SelectionChanged();
}

// ---- Playback of the found notes and the piano keys ----

void FMeter::ConnectFoundNotes() {
    connect(PlayNoteCmd, &QPushButton::clicked, this, [this] { PlayNoteCmdClick(); });
    connect(StopNoteCmd, &QPushButton::clicked, this, [this] { StopNoteCmdClick(); });
    connect(CmdStopNotes, &QPushButton::clicked, this, [this] {
        // Every playback command binds first, so the player always has the current services and
        // hooks.
        BindFoundNotes();
        FoundNotes.StopNotes();
    });
    for (int i = 0; i < 13; ++i) {
        QPushButton* key = Klav[static_cast<std::size_t>(i)];
        connect(key, &QPushButton::pressed, this, [this, i] {
            BindFoundNotes();
            FoundNotes.KlavDown(i);
        });
        connect(key, &QPushButton::released, this, [this, i] {
            BindFoundNotes();
            FoundNotes.KlavUp(i);
        });
    }
}

void FMeter::BindFoundNotes() {
    // Re-bound before each use; the services may have been set or changed since the last call.
    FoundNotes.Midi = Services.Midi;
    FoundNotes.clock = Services.clock;
    FoundNotes.Pump = Services.Pump;
    FoundNotes.Playback = Services.Playback;
    // The player reads and updates the window's octave and last note through these pointers.
    FoundNotes.OctaveOption = &OctaveOption;
    FoundNotes.LastNote = &LastNote;
    // A snapshot of whether the sori bar is shown when the call begins.
    FoundNotes.SoriShown = CmdSori->isVisibleTo(this);
    FoundNotesSurface& s = FoundNotes.Surface;
    s.EnablePlay = [this](bool on) { PlayNoteCmd->setEnabled(on); };
    s.StopRecordingTimer = [this] { Timer1->stop(); };
    s.ClearPrinted = [this] {
        // Clearing leaves seven empty lines, so the next printed line is the eighth.
        PrintedLines = QStringList(7, QString());
        update();
    };
    s.PrintLine = [this](const QString& line) {
        // Lines accumulate and are drawn by paintEvent.
        PrintedLines.append(line);
        update();
    };
    s.ShowMarker = [this](double a, double b, double y) { P->ShowMarker(a, b, y); };
    s.HideMarker = [this] { P->HideMarker(); };
    s.ShowSori = [this](bool on) { CmdSori->setVisible(on); };
    s.SelectOctave = [this](int octave) {
        // Out-of-range octaves and keys are ignored.
        if (octave >= 0 && octave < static_cast<int>(OptionOctave.size())) {
            OptionOctave[static_cast<std::size_t>(octave)]->setChecked(true);
        }
    };
    s.FocusKey = [this](int index) {
        if (index >= 0 && index < static_cast<int>(Klav.size())) {
            Klav[static_cast<std::size_t>(index)]->setFocus();
        }
    };
}

void FMeter::PlayNoteCmdClick() {
    if (TakeRunning()) {
        return;
    }
    BindFoundNotes();
    FoundNotes.Play(Settings, State.BitRate, Services.AnalysisFolder);
}

void FMeter::StopNoteCmdClick() {
    BindFoundNotes();
    FoundNotes.RequestStop();
}

int FMeter::WholePrintedLines() const {
    // The wave view would cut the line below the last whole one.
    const QFontMetrics metrics = fontMetrics();
    // The room between the top of the window and the picture, less one line's height.
    const int room = P->geometry().top() - metrics.ascent() - metrics.descent();
    // Example: picture top 148, ascent 11, descent 3 and line spacing 16 give a room of 134 and 1
    // + 8 = 9 lines. A negative room shows none.
    return room < 0 ? 0 : 1 + room / metrics.lineSpacing();
}

void FMeter::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (PrintedLines.isEmpty()) {
        return;
    }
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int shown = std::min(static_cast<int>(PrintedLines.size()), WholePrintedLines());
    for (int i = 0; i < shown; ++i) {
        // Baselines step down by the line spacing, 4 pixels from the left edge.
        painter.drawText(4, metrics.ascent() + i * metrics.lineSpacing(), PrintedLines[i]);
    }
}

// ---- Count-in and recording ----

void FMeter::ConnectTake() {
    connect(CmdReady, &QPushButton::clicked, this, [this] { CmdReadyClick(); });
    connect(TimerCounter, &QTimer::timeout, this, [this] { TimerCounterTick(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Tick(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2Click(); });
    connect(RecordButton, &QToolButton::clicked, this, [this] { RecorderRecordClick(); });
    connect(RecordStopButton, &QToolButton::clicked, this, [this] { RecorderStopClick(); });
}

// A take counts as running from the count-in's start until its recording ends.
bool FMeter::TakeRunning() const { return countIn_.Running() || take_.Recording(); }

QString FMeter::RecordingWavePath() const { return WorkFile(QStringLiteral("Tmp.Wav")); }

QString FMeter::FoundNotesPath() const {
    // The found-notes file lies in the analysis folder, or in the work folder when none is set.
    const QDir folder(Services.AnalysisFolder.isEmpty() ? WorkFolder() : Services.AnalysisFolder);
    return folder.filePath(QStringLiteral("tmp2"));
}

void FMeter::SetRecLamp(bool red) {
    // The "red" property mirrors the lamp's state alongside its style.
    RecLamp->setProperty("red", red);
    RecLamp->setStyleSheet(red ? QStringLiteral("background-color: #ff0000; border-radius: 12px;")
                               : QStringLiteral("background-color: #008000; border-radius: 12px;"));
}

void FMeter::CountInClick() {
    if (Services.Midi) {
        // The flag is raised before the click, so that its note-off is later let through.
        Services.Midi->CountInFlag = true;
    }
    if (Services.Sound) {
        Services.Sound->State.Sounding.NoteChannel = kCountInChannel;
        PlayNote(*Services.Sound, 6, 3, 8, " ", " ", 0);
    }
}

void FMeter::SilenceCountIn() {
    if (Services.Midi) {
        // The last click would otherwise hang on: its note-off only goes out
        // while the count-in flag is set. A close that came inside a click
        // cleared the flag before the click sounded, so it is raised again.
        Services.Midi->CountInFlag = true;
        // The note-off goes out while the flag is up, and the flag is dropped straight after.
        Services.Midi->MidiNoteOff(kCountInKey, kCountInChannel);
        Services.Midi->CountInFlag = false;
    }
}

// Built on each call and capturing only this, so each hook reads the window's current state when
// it runs.
CountInHooks FMeter::CountInWiring() {
    CountInHooks h;
    h.LetEventsRun = [this] {
        if (Services.Pump) {
            Services.Pump->PumpOnce(PumpPoint::CountIn);
        }
    };
    // The count-in sees the window as closed once it is unloaded.
    h.Closed = [this] { return !loaded_; };
    h.Click = [this] { CountInClick(); };
    h.SilenceClick = [this] { SilenceCountIn(); };
    h.ShowFigure = [this](int figure) {
        // A figure of 0 or below hides the label and puts back the text "3" for the next count-in.
        LblCounter->setText(QString::number(figure > 0 ? figure : 3));
        LblCounter->setVisible(figure > 0);
    };
    h.ArmBeat = [this](int ms) {
        TimerCounter->setInterval(ms);
        TimerCounter->start();
    };
    h.StopBeat = [this] { TimerCounter->stop(); };
    h.StartRecording = [this] { Recording(); };
    return h;
}

// CountInBeatMs takes the label's number; a label that is not a number reads as 0.
int FMeter::CountInBeat() const {
    // The beat follows the tempo the window shows, which may differ from the
    // shared tempo until the window is loaded again.
    return CountInBeatMs(LabelTempo->text().toDouble());
}

void FMeter::CmdReadyClick() {
    // A found-notes playback strikes the same keys and waits without events.
    if (FoundNotes.Playing || !loaded_) {
        return;
    }
    // The first beat uses the label's tempo at the time of the press.
    countIn_.Start(CountInBeat(), CountInWiring());
}

// Each tick takes the beat again, so a tempo change during the count-in affects the later beats.
void FMeter::TimerCounterTick() { countIn_.Tick(CountInBeat(), CountInWiring()); }

// The devices may be null; the take receives them as they are.
TakeDevices FMeter::TakeWiringDevices() const {
    TakeDevices devices;
    devices.SelectionPlayer = MMCWaveDevice.get();
    devices.Recorder = RecorderDevice();
    devices.Player = MMControl1;
    return devices;
}

TakeFiles FMeter::TakeWiringFiles() const {
    TakeFiles files;
    files.RecordingWave = RecordingWavePath();
    files.FoundNotes = FoundNotesPath();
    files.CurrentWave = TextWaveFile->text();
    return files;
}

TakeHooks FMeter::TakeWiring() {
    TakeHooks h;
    h.SetLamp = [this](bool red) { SetRecLamp(red); };
    h.ArmEndTimer = [this] {
        // The interval is recomputed from SampleTime before the timer starts.
        SampleTimeChange(SampleTime->value());
        Timer1->start();
    };
    h.StopEndTimer = [this] { Timer1->stop(); };
    h.MakeCurrent = [this](const QString& path) { TextWaveFile->setText(path); };
    h.CannotRecord = [this] {
        if (Services.Dialogs) {
            Services.Dialogs->Message(QString::fromLatin1(CannotRecordText), windowTitle(), MsgButtons::Ok,
                                      MsgIcon::Exclamation);
        }
    };
    h.ShowWave = [this] {
        ScaleViewToWave();
        ViewWave();
    };
    h.LetEventsRun = [this] {
        if (Services.Pump) {
            Services.Pump->PumpOnce(PumpPoint::Other);
        }
    };
    h.Analyse = [this] { CmTranslateClick(); };
    return h;
}

// Reached through the count-in's StartRecording hook once the count-in is over.
void FMeter::Recording() { take_.Begin(TakeWiringDevices(), TakeWiringFiles(), TakeWiring()); }

void FMeter::RecorderRecordClick() { take_.RecorderRecord(RecorderDevice(), TakeWiring()); }

void FMeter::RecorderStopClick() { take_.RecorderStop(RecorderDevice(), TakeWiring()); }

// The end timer's tick ends the take.
void FMeter::Timer1Tick() { take_.End(TakeWiringDevices(), TakeWiringFiles(), TakeWiring()); }

void FMeter::Command2Click() { take_.Stop(TakeWiringDevices(), TakeWiringFiles(), TakeWiring()); }

// ---- Wave players and the open-wave command ----

void FMeter::ConnectWavePlayers() {
    connect(CMOpenWave, &QPushButton::clicked, this, [this] { CMOpenWaveClick(); });
    // Play and Stop are found by object name and bound to the given member functions; a bar
    // lacking either button gets no connection for it.
    const auto bar = [this](QWidget* w, void (FMeter::*play)(), void (FMeter::*stop)()) {
        if (auto* b = w->findChild<QToolButton*>(QStringLiteral("Play"))) {
            connect(b, &QToolButton::clicked, this, [this, play] { (this->*play)(); });
        }
        if (auto* b = w->findChild<QToolButton*>(QStringLiteral("Stop"))) {
            connect(b, &QToolButton::clicked, this, [this, stop] { (this->*stop)(); });
        }
    };
    bar(MMControl1Bar, &FMeter::WavePlayClick, &FMeter::WaveStopClick);
    bar(MMCWave, &FMeter::SelectionPlayClick, &FMeter::SelectionStopClick);
}

void FMeter::ScaleViewToWave() {
    // Lenf97 is the wave file's size in bytes; a missing file gives 0 and leaves the view scale
    // unchanged.
    State.Lenf97 = QFileInfo(TextWaveFile->text()).size();
    if (State.Lenf97 > 0) {
        SetWaveViewScale(Settings, 50, static_cast<double>(State.Lenf97));
    }
}

void FMeter::WavePlayClick() {
    if (!MMControl1) {
        return;
    }
    // Plays whatever file the device was given last, which may be the score's
    // recording when the score player has used the device since.
    MMControl1->Stop();
    MMControl1->Close();
    // Plays only when the device could be opened again.
    if (MMControl1->Open()) {
        MMControl1->Play();
    }
}

void FMeter::WaveStopClick() {
    if (MMControl1) {
        MMControl1->Stop();
    }
}

void FMeter::SelectionPlayClick() {
    WavePlayer* device = MMCWaveDevice.get();
    if (!device) {
        return;
    }
    device->Stop();
    device->Close();
    device->SetFile(TextWaveFile->text());
    if (!device->Open()) {
        return;
    }
    if (Settings.ChSel) {
        // The drag may have run right to left; play the stretch either way.
        const double from = std::min(Drag.WaveFrom, Drag.WaveTo);
        // With a selection, play starts at the smaller drag end, rounded half to even.
        device->Play(RoundHalfEven(from));
    } else {
        // Without a selection, play runs from the start of the file.
        device->Rewind();
        device->Play();
    }
}

void FMeter::SelectionStopClick() {
    if (MMCWaveDevice) {
        MMCWaveDevice->Stop();
        MMCWaveDevice->Rewind();
    }
}

void FMeter::CMOpenWaveClick() {
    // No dialog is shown without a dialog service, during a take, or while found notes play.
    if (!Services.Dialogs || TakeRunning() || FoundNotes.Playing) {
        return;
    }
    const std::optional<QString> chosen = Services.Dialogs->OpenFile(
        QString(), LastWaveFile, QStringLiteral("Wave file (*.wav *.Wav *.WAV)"));
    // A cancel leaves LastWaveFile empty and opens nothing.
    LastWaveFile = chosen.value_or(QString());
    if (LastWaveFile.isEmpty()) {
        return;
    }
    OpenWaveFiles files;
    files.Copy = WorkFile(QStringLiteral("TmpOpen.Wav"));
    files.FoundNotes = FoundNotesPath();
    // The opener returns the wave now current; the box, both players and the view follow it.
    const QString current = waveOpening_.Open(LastWaveFile, TextWaveFile->text(), files);
    TextWaveFile->setText(current);
    LoadWaveIntoPlayers(MMCWaveDevice.get(), MMControl1, current);
    ScaleViewToWave();
    ViewWave();
}

void FMeter::ConnectInsertion() {
    connect(InsertImage, &ToggleImage::clicked, this, [this] { InsertImageClick(); });
    connect(MidiCMD, &QPushButton::clicked, this, [this] { MidiCMDClick(); });
    // "Midi Code", "Wave Code" and "Scale" do nothing.
}

void FMeter::ShowKeyGrid() {
    for (int i = 0; i < KeyGridBoxCount; ++i) {
        const KeyBox state = Grid.Boxes[static_cast<std::size_t>(i)];
        // On shows checked, Grayed shows partly checked, and every other state unchecked.
        Dastgah[static_cast<std::size_t>(i)]->setCheckState(state == KeyBox::On       ? Qt::Checked
                                                            : state == KeyBox::Grayed ? Qt::PartiallyChecked
                                                                                      : Qt::Unchecked);
    }
}

void FMeter::ShowKeySignatureInScaleGrid(int source) {
    // The grid belongs to the window: a closed window is loaded, unseen.
    EnsureLoaded();
    if (Services.Document) {
        nuvelo::ShowKeySignatureInScaleGrid(Grid, Services.Document->ScoreLines, source);
    }
    ShowKeyGrid();
}

void FMeter::InsertImageClick() {
    // A playback of the found notes or a take may run in the gaps where
    // events run; the insertion's redraw would sound into the playback.
    if (!Services.Editing || State.Analysing || FoundNotes.Playing || TakeRunning()) {
        return;
    }
    // The options carry the window's analysis results and settings into the insertion.
    InsertFoundNotesRequest request;
    FoundNotesOptions& o = request.Options;
    o.BitRate = State.BitRate;
    o.ShownTempo = ShownTempo();
    o.VSMinDur = Settings.VSMinDur;
    o.OctIns = Settings.OctIns;
    o.ChExactNote = Settings.ChExactNote;
    o.ChSilent = Settings.ChSilent;
    o.SilentInd = State.SilentInd;
    // The durations are measured at the shown tempo, which the slider need
    // not show yet: the tempo line must say the same.
    request.Tempo = RoundHalfEven(ShownTempo());
    request.ChTempoToSheet = Settings.ChTempoToSheet;
    // Unquantised only when the fifth quantisation option is the one chosen.
    request.Unquantised = Settings.OptQuan == UnquantisedOption;
    request.Folder = Services.AnalysisFolder;
    InsertFoundNotes(*Services.Editing, Grid, request);
    ShowKeyGrid();
}

void FMeter::MidiCMDClick() {
    // An empty folder means the work folder.
    const auto file = [](const QString& folder, const QString& name) {
        return folder.isEmpty() ? WorkFile(name) : QDir(folder).filePath(name);
    };
    // The segment file is read from the analysis folder and the MIDI file written to the MIDI
    // folder, each falling back to the work folder.
    WriteFoundNotesMidi(file(Services.AnalysisFolder, QString::fromLatin1(SegmentFileName)),
                        file(Services.MidiFolder, QString::fromLatin1(FoundNotesMidiFileName)), State.BitRate,
                        ShownTempo());
}

}  // namespace nuvelo
