/*
 * Builds the program's main window, a borderless top-level widget whose controls sit at fixed
 * twips positions and are grouped into hidden helpers, the score view, the editor palette and the
 * tool pane. The constructor builds these groups in a fixed order and then places the tool pane,
 * because placement reads the sizes of ComPic and EditorFrame. Every control gets an object name,
 * plain or "name(index)", so Control can find any of them by name later. Resizing, keys, mouse
 * moves and closing go first to optional std::function hooks, with a built-in default where a hook
 * is unset.
 */
#include "forms/form1.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "edit/tool_lines.h"
#include "forms/score_picture_widget.h"
#include "forms/text_area_press.h"
#include "forms/twips_geometry.h"

namespace nuvelo {

namespace {

// The window's own colour, also the tool pane's: RGB(255, 255, 192).
const QColor kWindowColor(255, 255, 192);

// Gives the indexed name form, e.g. ("InsImage", 3) gives "InsImage(3)"; Control builds its lookup
// names the same way, so the two must stay in step.
QString Indexed(const QString& name, int index) { return QStringLiteral("%1(%2)").arg(name).arg(index); }

// Sets the object name that Control's findChild lookup needs, then the twips geometry, and returns
// the widget with its own type so a call can create and place it in one expression.
template <typename W>
W* Place(W* widget, const QString& name, double left, double top, double width, double height) {
    widget->setObjectName(name);
    SetTwipsGeometry(widget, left, top, width, height);
    return widget;
}

QFrame* MakeFrame(QWidget* parent, const QString& name, double l, double t, double w, double h) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    return Place(frame, name, l, t, w, h);
}

// ToggleImage takes its name in its constructor, so only the geometry is set here and Place is not
// used.
ToggleImage* MakeImage(QWidget* parent, const QString& name, double l, double t, double w, double h) {
    auto* image = new ToggleImage(name, parent);
    SetTwipsGeometry(image, l, t, w, h);
    return image;
}

// The range is set before the value, so Qt clamps the value into the range; the arguments run min,
// max, value, then left, top, width, height.
QScrollBar* MakeBar(QWidget* parent, const QString& name, Qt::Orientation o, int min, int max, int value,
                    double l, double t, double w, double h) {
    auto* bar = new QScrollBar(o, parent);
    bar->setRange(min, max);
    bar->setValue(value);
    return Place(bar, name, l, t, w, h);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                  double h) {
    auto* label = new QLabel(caption, parent);
    return Place(label, name, l, t, w, h);
}

// The label's font made small enough that `widest` fits its width whole.
void FitTextWidth(QLabel* label, const QString& widest) {
    // The room is the contents width less the margin on both sides; the loop shrinks the font by
    // half a point at a time, e.g. from 12 to 11.5 and measures again, and stops at 5 points even
    // when the text still overflows.
    QFont font = label->font();
    const int room = label->contentsRect().width() - 2 * label->margin();
    while (font.pointSizeF() > 5.0 && QFontMetrics(font).horizontalAdvance(widest) > room) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    label->setFont(font);
}

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    // Only the one role changes; the widget's other palette colours are kept.
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

}  // namespace

Form1::Form1(const Edition& edition, const TextMetrics& metrics, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), edition_(edition), picture_(metrics), labels_(metrics) {
    // Borderless and maximised, but an ordinary top-level window, so it keeps
    // its taskbar entry and can be brought back after minimising.
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Nuvelo 6"));
    setFont(QFont(QStringLiteral("Arial"), 12));
    // Without background fill the Window colour set in the palette would not be painted.
    setAutoFillBackground(true);
    SetColor(this, QPalette::Window, kWindowColor);
    // A click on an empty part of the window or on a control that takes no
    // focus leaves the keys where they were (with the score picture): the
    // window's own keys are for the time no control has the focus.
    setFocusPolicy(Qt::NoFocus);
    // The normal-state size and place: 15000 × 14000 twips at (4200, 70).
    SetTwipsGeometry(this, 4200, 70, 15000, 14000);

    // Qt stacks later siblings above earlier ones, so the hidden helpers, built first, lie beneath
    // the score view, the editor frame and the tool pane; the tool pane is built last and lies on
    // top of the editor frame.
    BuildHiddenParts();
    BuildScoreView();
    BuildEditorFrame();
    BuildToolPane();
    PlaceToolPane();
}

Form1::~Form1() {
    // The picture widget refers to the display list and labels, which die first.
    delete Pic;
    Pic = nullptr;
}

void Form1::BuildScoreView() {
    // A hidden horizontal bar spanning the window width, with a range of 0 to 0.
    pw = MakeBar(this, QStringLiteral("pw"), Qt::Horizontal, 0, 0, 0, 0, 0, 15000, 255);
    pw->hide();

    // A picture frame whose label Jmg fills it and scales its contents to the frame's size; hidden
    // at start.
    PicJpg = MakeFrame(this, QStringLiteral("PicJpg"), 360, 255, 2340, 3660);
    Jmg = new QLabel(PicJpg);
    Place(Jmg, QStringLiteral("Jmg"), 0, 0, 2340, 3660);
    Jmg->setScaledContents(true);
    PicJpg->hide();

    // The score widget draws from the picture_ and labels_ members, which is why the destructor
    // deletes it first.
    Pic = new ScorePictureWidget(picture_, labels_, this);
    SetTwipsGeometry(Pic, 360, 150, 12000, 10000);
    Pic->hide();

    // Created with zero size; FitToCaption then sizes it for its 140.25-point caption, and its
    // translucent background lets the score show around the yellow text.
    LbLPause = MakeLabel(Pic, QStringLiteral("LbLPause"), QStringLiteral("Pause"), 0, 0, 0, 0);
    QFont pauseFont(QStringLiteral("Arial"));
    pauseFont.setPointSizeF(140.25);
    LbLPause->setFont(pauseFont);
    SetColor(LbLPause, QPalette::WindowText, QColor(255, 255, 0));
    LbLPause->setAttribute(Qt::WA_TranslucentBackground);
    FitToCaption(LbLPause);
    LbLPause->hide();

    // The label and the title box share the spot (0, 60) inside the score picture, the box 300
    // twips wider and taller; both run right to left.
    DescriptLabel = MakeLabel(Pic, QStringLiteral("DescriptLabel"), QString(), 0, 60, 3000, 400);
    DescriptLabel->setLayoutDirection(Qt::RightToLeft);
    DescriptLabel->setAlignment(Qt::AlignCenter);
    DescriptText = new TitleBox(Pic);
    Place(DescriptText, QStringLiteral("DescriptText"), 0, 60, 3300, 440);
    DescriptText->setLayoutDirection(Qt::RightToLeft);
    // Its border shows only while the title is being edited.
    DescriptText->setFrame(false);
    DescriptText->hide();

    // A vertical bar with the range 1 to 1, so it starts with nowhere to scroll.
    PicScroll = MakeBar(this, QStringLiteral("PicScroll"), Qt::Vertical, 1, 1, 1, 1, 10, 255, 10000);

    HpLb = new QPlainTextEdit(this);
    Place(HpLb, QStringLiteral("HpLb"), 4000, 400, 5000, 1500);
    HpLb->setReadOnly(true);
    SelectOnEveryPress(*HpLb);
    HpLb->hide();

    RecentList = new QListWidget(this);
    Place(RecentList, QStringLiteral("RecentList"), 1000, 400, 6000, 4000);
    // "--Back--" is the list's first and only row at start.
    RecentList->addItem(QStringLiteral("--Back--"));
    RecentList->hide();

    // The MIDI track chooser: a single-selection list with Ok and Cancel below it, hidden until
    // needed.
    FrMidiTrk = MakeFrame(this, QStringLiteral("FrMidiTrk"), 5310, 1800, 3615, 5535);
    ListBox1 = new QListWidget(FrMidiTrk);
    Place(ListBox1, QStringLiteral("ListBox1"), 60, 60, 3495, 4700);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    CmdOKMidi = Place(new QPushButton(QStringLiteral("Ok"), FrMidiTrk), QStringLiteral("CmdOKMidi"), 60, 4900,
                      1700, 500);
    CmdCancelMidi = Place(new QPushButton(QStringLiteral("Cancel"), FrMidiTrk), QStringLiteral("CmdCancelMidi"),
                          1855, 4900, 1700, 500);
    FrMidiTrk->hide();
}

void Form1::BuildToolPane() {
    ComPic = MakeFrame(this, QStringLiteral("ComPic"), 0, 0, 2130, 11430);
    // The pane fills its own background in the window colour, so the score does not show through
    // it.
    ComPic->setAutoFillBackground(true);
    SetColor(ComPic, QPalette::Window, kWindowColor);

    FrameInsImage = MakeFrame(ComPic, QStringLiteral("FrameInsImage"), 20, 20, 990, 6450);
    for (int i = 0; i < 8; ++i) {
        // Two columns and four rows with a 480-twip step, e.g. i = 5 gives left 30 + 480 = 510 and
        // top 60 + 2 × 480 = 1020.
        InsImage[static_cast<std::size_t>(i)] = MakeImage(FrameInsImage, Indexed(QStringLiteral("InsImage"), i),
                                                          30 + (i % 2) * 480, 60 + (i / 2) * 480, 450, 450);
    }
    // The instrument pictures wait for the first layout.
    for (int i = 0; i < 8; ++i) {
        InsImage[static_cast<std::size_t>(i)]->setEnabled(false);
    }
    // Volume bar from 0 to 90, starting at 30; a single step and a page step both move it by 10.
    VolScr = MakeBar(FrameInsImage, QStringLiteral("VolScr"), Qt::Vertical, 0, 90, 30, 30, 2100, 255, 2400);
    VolScr->setSingleStep(10);
    VolScr->setPageStep(10);
    ImgSpOn = MakeImage(FrameInsImage, QStringLiteral("ImgSpOn"), 390, 2100, 420, 420);
    ImgSpOff = MakeImage(FrameInsImage, QStringLiteral("ImgSpOff"), 390, 4080, 420, 420);
    PedalCh = MakeImage(FrameInsImage, QStringLiteral("PedalCh"), 30, 4650, 930, 450);
    PedalCh->setToolTip(QStringLiteral("Pedal"));
    // Index 10 is the wide "Play Wav" picture at the bottom of the frame, below the pedal switch.
    InsImage[10] = MakeImage(FrameInsImage, Indexed(QStringLiteral("InsImage"), 10), 30, 5250, 930, 600);
    InsImage[10]->setToolTip(QStringLiteral("Play Wav"));

    Frame2 = MakeFrame(ComPic, QStringLiteral("Frame2"), 1260, 435, 630, 1905);
    // The three font buttons are exclusive and get group ids 3 to 5, the same numbers as their
    // ViewFont slots.
    ViewFontGroup = new QButtonGroup(this);
    ViewFontGroup->setExclusive(true);
    const std::array<double, 3> viewFontPoints{8.0, 14.0, 20.0};
    for (int i = 3; i <= 5; ++i) {
        auto* button = new QToolButton(Frame2);
        // Each button lies 600 twips below the last and takes the next point size, e.g. i = 4
        // gives top 720 and 14 points.
        Place(button, Indexed(QStringLiteral("ViewFont"), i), 45, 120 + (i - 3) * 600, 540, 540);
        button->setCheckable(true);
        button->setText(QStringLiteral("%"));
        QFont font(QStringLiteral("ZelF31"));
        font.setPointSizeF(viewFontPoints[static_cast<std::size_t>(i - 3)]);
        button->setFont(font);
        button->setToolTip(QStringLiteral("Change Font Size"));
        ViewFontGroup->addButton(button, i);
        ViewFont[static_cast<std::size_t>(i)] = button;
    }
    // The middle size, 14 points, is the one checked at start.
    ViewFont[4]->setChecked(true);

    Frame1 = MakeFrame(ComPic, QStringLiteral("Frame1"), 1290, 2580, 645, 2350);
    NewImage = MakeImage(Frame1, QStringLiteral("NewImage"), 45, 60, 555, 510);
    NewImage->setToolTip(QStringLiteral("New"));
    LoadFile = MakeImage(Frame1, QStringLiteral("LoadFile"), 45, 630, 555, 510);
    EditorCh = MakeImage(Frame1, QStringLiteral("EditorCh"), 45, 1200, 555, 510);
    EditorCh->hide();
    SaveImage = MakeImage(Frame1, QStringLiteral("SaveImage"), 45, 1770, 555, 510);
    SaveImage->setToolTip(QStringLiteral("Save"));
    SaveImage->setEnabled(false);

    ExitImage = MakeImage(ComPic, QStringLiteral("ExitImage"), 1200, 5280, 675, 720);
    ExitImage->setToolTip(QStringLiteral("Exit"));

    Frame3 = MakeFrame(ComPic, QStringLiteral("Frame3"), 45, 6480, 960, 1620);
    ZarbAval = MakeImage(Frame3, QStringLiteral("ZarbAval"), 60, 60, 420, 330);
    ZarbAval->setToolTip(QStringLiteral("Intro Rhythm"));
    Label4 = MakeLabel(Frame3, QStringLiteral("Label4"), QString(), 500, 60, 420, 330);
    Label4->setToolTip(QStringLiteral("Reset Speed"));
    Label4->setAlignment(Qt::AlignCenter);
    // "320" is the top of VScroll3's range, so the font is made small enough for a three-digit
    // string that wide.
    FitTextWidth(Label4, QStringLiteral("320"));
    Label4->setEnabled(false);
    Image1 = MakeImage(Frame3, QStringLiteral("Image1"), 60, 420, 360, 1150);
    // Image2 is a thin strip lying over Image1, which runs from top 420 to 1570, and it has border
    // style 1.
    Image2 = MakeImage(Frame3, QStringLiteral("Image2"), 60, 500, 360, 150);
    Image2->SetBorderStyle(1);
    // Vertical bar from 20 to 320 starting at 20, moving 10 per page step.
    VScroll3 = MakeBar(Frame3, QStringLiteral("VScroll3"), Qt::Vertical, 20, 320, 20, 500, 420, 255, 1150);
    VScroll3->setPageStep(10);

    FrameExit = MakeFrame(ComPic, QStringLiteral("FrameExit"), 105, 8250, 705, 2160);
    ChLoop = MakeImage(FrameExit, QStringLiteral("ChLoop"), 60, 60, 585, 390);
    ChLoop->setToolTip(QStringLiteral("Loop"));
    PlayCmd = MakeImage(FrameExit, QStringLiteral("PlayCmd"), 60, 510, 585, 390);
    PauseCmd = MakeImage(FrameExit, QStringLiteral("PauseCmd"), 60, 960, 585, 390);
    StopCmd = MakeImage(FrameExit, QStringLiteral("StopCmd"), 60, 1410, 585, 390);
    // Transpose bar from 12 to 36 starting at 24, the middle of its range; it starts disabled, and
    // its label reads "0".
    HScroll1 = MakeBar(FrameExit, QStringLiteral("HScroll1"), Qt::Horizontal, 12, 36, 24, 60, 1860, 405, 240);
    HScroll1->setToolTip(QStringLiteral("Transpose"));
    HScroll1->setEnabled(false);
    TransposeLabel = MakeLabel(FrameExit, QStringLiteral("TransposeLabel"), QStringLiteral("0"), 480, 1860, 195, 240);
    TransposeLabel->setToolTip(QStringLiteral("Transpose"));

    LblVer = MakeLabel(ComPic, QStringLiteral("LblVer"), QStringLiteral("Ver 6.02 1405/07/17"), 795, 8280, 1335,
                       720);
    LblVer->setAlignment(Qt::AlignCenter);
    LblVer->setWordWrap(true);
    LblVer->setAttribute(Qt::WA_TranslucentBackground);

    Molvek1Image = MakeImage(ComPic, QStringLiteral("Molvek1Image"), 900, 8895, 1125, 795);

    MinimizedCMD = Place(new QPushButton(QStringLiteral("_  "), ComPic), QStringLiteral("MinimizedCMD"), 1185, 9765,
                         705, 630);
    MinimizedCMD->setToolTip(QStringLiteral("Minimized"));

    // Beams the score again from its meters; the markers show at the next redraw.
    Command1 = Place(new QPushButton(QStringLiteral("Arrannge"), ComPic), QStringLiteral("Command1"), 105, 11010,
                     1800, 360);

    // A slide switch set just left of the clock label, in the bottom corner of the pane.
    MM3 = new SlideToggle(ComPic);
    SetTwipsGeometry(MM3, 105, 10485, 420, 540);

    // The clock label: boxed, centred, bold 9.75-point text over a transparent background.
    LblClock = MakeLabel(ComPic, QStringLiteral("LblClock"), QString(), 585, 10665, 930, 300);
    LblClock->setFrameShape(QFrame::Box);
    LblClock->setAlignment(Qt::AlignCenter);
    LblClock->setAttribute(Qt::WA_TranslucentBackground);
    QFont clockFont(QStringLiteral("Arial"));
    clockFont.setPointSizeF(9.75);
    clockFont.setBold(true);
    LblClock->setFont(clockFont);
}

void Form1::BuildEditorFrame() {
    EditorFrame = MakeFrame(this, QStringLiteral("EditorFrame"), 1, 0, 2400, 10500);
    // The command palette: buttons with their lit overlays lying over them.
    for (int i = 0; i < 73; ++i) {
        // Six buttons per row at a 380-twip step: i = 58 gives column 4 and row 9, so left 1580
        // and top 3480.
        const double left = 60 + (i % 6) * 380;
        const double top = 60 + (i / 6) * 380;
        const auto k = static_cast<std::size_t>(i);
        MarkImage[k] = MakeImage(EditorFrame, Indexed(QStringLiteral("MarkImage"), i), left, top, 360, 360);
        // The sound-preview switch (58 and 59 in one place) and the help button
        // sit apart in the last row, so the commit buttons 58-60 stay reachable.
        const bool aside = i >= 58 && i <= 60;
        // Row 12 holds only button 72 in column 0, so its columns 4 and 5 are free: overlays 58
        // and 59 land at left 1580 and 60 at left 1960, all at top 60 + 12 × 380 = 4620.
        const double overlayLeft = aside ? 60 + (i == 60 ? 5 : 4) * 380 : left;
        const double overlayTop = aside ? 60 + 12 * 380 : top;
        MIR[k] = MakeImage(EditorFrame, Indexed(QStringLiteral("MIR"), i), overlayLeft, overlayTop, 360, 360);
        // Only the sound-preview and help switches are lit before the first relight.
        MIR[k]->setVisible(i >= 58 && i <= 60);
    }
    // Three lists side by side under the palette, the third 20 twips wider.
    LCh1 = Place(new QListWidget(EditorFrame), QStringLiteral("LCh1"), 60, 5100, 740, 1200);
    LCh2 = Place(new QListWidget(EditorFrame), QStringLiteral("LCh2"), 820, 5100, 740, 1200);
    LCh3 = Place(new QListWidget(EditorFrame), QStringLiteral("LCh3"), 1580, 5100, 760, 1200);
    // The Text Tool and the Command Tool share one place; at most one is shown.
    // Both boxes start with the word for "title".
    const QString boxText = QStringLiteral("عنوان");
    // Both tools' frames sit at (60, 6420); the Command Tool's frame is 2280 twips tall and covers
    // the Text Tool's 1020 where they overlap.
    FrameTextF6 = MakeFrame(EditorFrame, QStringLiteral("FrameTextF6"), 60, 6420, 2280, 1020);
    MakeLabel(FrameTextF6, QString(), QStringLiteral("    Text  Tool    "), 0, 0, 2280, 240);
    // Six radio buttons 380 twips apart; the first is checked at start.
    for (int i = 0; i < 6; ++i) {
        OptF6[static_cast<std::size_t>(i)] = Place(new QRadioButton(FrameTextF6), Indexed(QStringLiteral("OptF6"), i),
                                                   i * 380, 240, 360, 300);
    }
    OptF6[0]->setChecked(true);
    TextF6 = Place(new QLineEdit(boxText, FrameTextF6), QStringLiteral("TextF6"), 0, 600, 1860, 330);
    CmdTextF6 = MakeImage(FrameTextF6, QStringLiteral("CmdTextF6"), 1920, 600, 360, 330);
    FrameTextF6->hide();
    FrameTextCom = MakeFrame(EditorFrame, QStringLiteral("FrameTextCom"), 60, 6420, 2280, 2280);
    MakeLabel(FrameTextCom, QString(), QStringLiteral("   Command Tool    "), 0, 0, 2280, 240);
    TxtCom = Place(new QLineEdit(boxText, FrameTextCom), QStringLiteral("TxtCom"), 0, 240, 1860, 330);
    CmdOkCom = MakeImage(FrameTextCom, QStringLiteral("CmdOkCom"), 1920, 240, 360, 330);
    ListLC = Place(new QListWidget(FrameTextCom), QStringLiteral("ListLC"), 0, 630, 2280, 1590);
    ListLC->setSelectionMode(QAbstractItemView::SingleSelection);
    // The command rows are added in their stored order, read as Latin-1 text.
    for (const char* row : CommandListRows) {
        ListLC->addItem(QString::fromLatin1(row));
    }
    FrameTextCom->hide();
    RCDTxt = Place(new QLineEdit(EditorFrame), QStringLiteral("RCDTxt"), 60, 8800, 2280, 330);
    // Shown only on text lines while the raw-line display is on: a user typing
    // into it elsewhere would replace the cursor's note with the typed text.
    RCDTxt->hide();
    // The Midi In toggle and CmdJpg share one row; Mic In takes the full width below them, and the
    // whole editor frame starts hidden.
    ChMidiIn = Place(new QToolButton(EditorFrame), QStringLiteral("ChMidiIn"), 60, 9240, 1110, 420);
    ChMidiIn->setText(QStringLiteral("Midi In"));
    ChMidiIn->setCheckable(true);
    ChMidiIn->hide();
    CmdJpg = Place(new QToolButton(EditorFrame), QStringLiteral("CmdJpg"), 1230, 9240, 1110, 420);
    MicInCmd = Place(new QPushButton(QStringLiteral("Mic In"), EditorFrame), QStringLiteral("MicInCmd"), 60, 9780,
                     2280, 420);
    MicInCmd->hide();
    EditorFrame->hide();
}

void Form1::BuildHiddenParts() {
    InsList = Place(new QListWidget(this), QStringLiteral("InsList"), 0, 0, 1500, 1500);
    InsList->hide();
    // The quarter-tone bends as the hidden bars hold them: koron −16, sori +16.
    VScroll1 = MakeBar(this, QStringLiteral("VScroll1"), Qt::Horizontal, -64, 63, -16, 0, 0, 1500, 255);
    VScroll1->hide();
    VScroll2 = MakeBar(this, QStringLiteral("VScroll2"), Qt::Horizontal, -64, 63, 16, 0, 0, 1500, 255);
    VScroll2->hide();
    // The message start and end bars hold the range 1 to 1 until something widens them.
    VScrollStartMess = MakeBar(this, QStringLiteral("VScrollStartMess"), Qt::Horizontal, 1, 1, 1, 0, 0, 1500, 255);
    VScrollStartMess->hide();
    VScrollEndMess = MakeBar(this, QStringLiteral("VScrollEndMess"), Qt::Horizontal, 1, 1, 1, 0, 0, 1500, 255);
    VScrollEndMess->hide();
    LabelStartMess = MakeLabel(this, QStringLiteral("LabelStartMess"), QString(), 0, 0, 600, 255);
    LabelStartMess->hide();
    LabelEndmess = MakeLabel(this, QStringLiteral("LabelEndmess"), QString(), 0, 0, 600, 255);
    LabelEndmess->hide();

    // Neither timer is started here; only TClock gets an interval, one second.
    TimerResizing = new QTimer(this);
    TimerResizing->setObjectName(QStringLiteral("TimerResizing"));
    TClock = new QTimer(this);
    TClock->setObjectName(QStringLiteral("TClock"));
    TClock->setInterval(1000);

    // Full-window pictures, raised over everything when shown.
    Zel31 = MakeImage(this, QStringLiteral("Zel31"), 0, 0, 0, 0);
    ImgLogo = MakeImage(this, QStringLiteral("ImgLogo"), 0, 0, 0, 0);
    ImgLogo->hide();
    Attention = MakeImage(this, QStringLiteral("Attention"), 0, 0, 0, 0);
    Attention->hide();
}

QWidget* Form1::Control(const QString& name, int index) const {
    // A negative index means the bare name, e.g. ("MarkImage", 58) looks up "MarkImage(58)" and
    // ("Form1", -1) the window itself, which findChild would not find because it searches only the
    // children. findChild returns the first match or null, and the unnamed tool captions can never
    // be found.
    const QString objectName = index < 0 ? name : Indexed(name, index);
    if (objectName == QLatin1String("Form1")) {
        return const_cast<Form1*>(this);
    }
    return findChild<QWidget*>(objectName);
}

void Form1::PlaceToolPane() {
    // ComPic is centred vertically with its right edge 20 twips in from the window's edge, and
    // EditorFrame is centred on ComPic and raised 20 twips: for 15000 × 14000 this gives ComPic at
    // left 12850 and top 1285, and EditorFrame at top 465 + 1285 − 20 = 1730.
    const TwipsRect form = TwipsGeometry(this);
    SetTwipsLeft(EditorFrame, 1);
    SetTwipsTop(ComPic, form.height / 2 - TwipsHeight(ComPic) / 2);
    SetTwipsLeft(ComPic, form.width - TwipsWidth(ComPic) - 20);
    SetTwipsTop(EditorFrame, (TwipsHeight(ComPic) - TwipsHeight(EditorFrame)) / 2 + TwipsTop(ComPic) - 20);
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A set hook replaces the built-in placement completely, so it must place the tool pane
    // itself.
    if (onResize) {
        onResize();
    } else {
        PlaceToolPane();
    }
}

void Form1::keyPressEvent(QKeyEvent* event) {
    // When a hook is set, the event never reaches the base class.
    if (onKeyDown) {
        onKeyDown(event);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    // Unlike the key handler, the base class always runs, after the hook.
    if (onMouseMove) {
        onMouseMove(event);
    }
    QWidget::mouseMoveEvent(event);
}

void Form1::closeEvent(QCloseEvent* event) {
    // The hook vetoes closing by returning false; with no hook the window always closes.
    if (onCloseRequest && !onCloseRequest()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace nuvelo
