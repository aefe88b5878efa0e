#pragma once
#include <QFrame>
#include <QWidget>
#include <array>
#include <functional>

#include "forms/edition.h"
#include "forms/controls.h"
#include "forms/title_box.h"
#include "picture/label_layer.h"
#include "picture/score_picture.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class QToolButton;

namespace nuvelo {

class ScorePictureWidget;
struct PlaybackHost;

// What a common file dialog of the window remembers of its last use.
struct CommonDialogMemory {
    QString FileName;
    QString FileTitle;
};

// The main window. Every control is a public member named as the program
// names it (also its objectName; a member i of a control array is named
// "Name(i)"), placed in twips inside its container. Behaviour is wired by the
// subsystems through the controls' signals and the hooks below; until then
// the controls are inert.
class Form1 final : public QWidget {
    Q_OBJECT
public:
    // metrics: not owned; sizes the score picture's labels.
    Form1(const Edition& edition, const TextMetrics& metrics, QWidget* parent = nullptr);
    ~Form1() override;

    const Edition& GetEdition() const { return edition_; }

    // The score picture's display list and its label layer (Pic, L, MeasLabel).
    ScorePicture& Picture() { return picture_; }
    LabelLayer& Labels() { return labels_; }

    // Any control by its objectName, e.g. Control("SaveImage"), Control("InsImage", 3).
    QWidget* Control(const QString& name, int index = -1) const;

    // Places the tool pane and the edit-mode frame as the program does after
    // start-up: the pane centred on the right edge, 20 twips short of it.
    void PlaceToolPane();

    // Window-level events; each runs when set.
    std::function<void()> onResize;
    std::function<void(QKeyEvent*)> onKeyDown;
    std::function<void(QMouseEvent*)> onMouseMove;
    // Closing by the window manager: return false to keep the window open.
    std::function<bool()> onCloseRequest;

    // --- The score view ---
    ScorePictureWidget* Pic = nullptr;
    QLabel* LbLPause = nullptr;
    QLabel* DescriptLabel = nullptr;
    TitleBox* DescriptText = nullptr;
    QScrollBar* PicScroll = nullptr;
    QScrollBar* pw = nullptr;
    QFrame* PicJpg = nullptr;
    QLabel* Jmg = nullptr;
    QPlainTextEdit* HpLb = nullptr;
    QListWidget* RecentList = nullptr;

    // --- The tool pane ---
    QFrame* ComPic = nullptr;
    QFrame* FrameInsImage = nullptr;
    std::array<ToggleImage*, 11> InsImage{};  // 0..7 instruments, 10 "Play Wav"; 8 and 9 unused
    QScrollBar* VolScr = nullptr;
    ToggleImage* ImgSpOn = nullptr;
    ToggleImage* ImgSpOff = nullptr;
    ToggleImage* PedalCh = nullptr;
    QFrame* Frame2 = nullptr;
    std::array<QToolButton*, 6> ViewFont{};  // 3..5
    QButtonGroup* ViewFontGroup = nullptr;
    QFrame* Frame1 = nullptr;
    ToggleImage* NewImage = nullptr;
    ToggleImage* LoadFile = nullptr;
    ToggleImage* EditorCh = nullptr;
    ToggleImage* SaveImage = nullptr;
    ToggleImage* ExitImage = nullptr;
    QFrame* Frame3 = nullptr;
    QScrollBar* VScroll3 = nullptr;
    ToggleImage* ZarbAval = nullptr;
    QLabel* Label4 = nullptr;
    ToggleImage* Image1 = nullptr;
    ToggleImage* Image2 = nullptr;
    QFrame* FrameExit = nullptr;
    ToggleImage* ChLoop = nullptr;
    ToggleImage* StopCmd = nullptr;
    ToggleImage* PauseCmd = nullptr;
    ToggleImage* PlayCmd = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLabel* TransposeLabel = nullptr;
    QLabel* LblVer = nullptr;
    ToggleImage* Molvek1Image = nullptr;
    QPushButton* MinimizedCMD = nullptr;
    QPushButton* Command1 = nullptr;
    SlideToggle* MM3 = nullptr;
    QLabel* LblClock = nullptr;

    // --- The edit-mode frame ---
    QFrame* EditorFrame = nullptr;
    std::array<ToggleImage*, 73> MarkImage{};
    std::array<ToggleImage*, 73> MIR{};
    QListWidget* LCh1 = nullptr;
    QListWidget* LCh2 = nullptr;
    QListWidget* LCh3 = nullptr;
    QFrame* FrameTextF6 = nullptr;
    std::array<QRadioButton*, 6> OptF6{};
    QLineEdit* TextF6 = nullptr;
    ToggleImage* CmdTextF6 = nullptr;
    QFrame* FrameTextCom = nullptr;
    QLineEdit* TxtCom = nullptr;
    QListWidget* ListLC = nullptr;
    ToggleImage* CmdOkCom = nullptr;
    QLineEdit* RCDTxt = nullptr;
    QToolButton* ChMidiIn = nullptr;
    QToolButton* CmdJpg = nullptr;
    QPushButton* MicInCmd = nullptr;

    // --- The MIDI track dialog ---
    QFrame* FrMidiTrk = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* CmdOKMidi = nullptr;
    QPushButton* CmdCancelMidi = nullptr;

    // --- Full-window pictures ---
    ToggleImage* Zel31 = nullptr;
    ToggleImage* ImgLogo = nullptr;
    ToggleImage* Attention = nullptr;

    // --- Hidden holders ---
    QListWidget* InsList = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* VScroll2 = nullptr;
    QScrollBar* VScrollStartMess = nullptr;
    QScrollBar* VScrollEndMess = nullptr;
    QLabel* LabelStartMess = nullptr;
    QLabel* LabelEndmess = nullptr;
    QTimer* TimerResizing = nullptr;
    QTimer* TClock = nullptr;
    // The values the sound and transport controls show, the transport
    // holder's flags among them. Not owned; set by the Application.
    PlaybackHost* SoundControls = nullptr;
    CommonDialogMemory CM;
    CommonDialogMemory MM1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildScoreView();
    void BuildToolPane();
    void BuildEditorFrame();
    void BuildHiddenParts();

    Edition edition_;
    ScorePicture picture_;
    LabelLayer labels_;
};

}  // namespace nuvelo
