#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

#include "score/score_replace_hooks.h"

namespace nuvelo {

class DialogService;
class UndoFile;
struct EditState;
struct PlaybackHost;
struct PlaybackState;
struct ScoreDocument;

// ---- The texts of the file commands ----
inline constexpr char SaveQuestionText[] = "Do you want to save ?";
// The question's title when New or exit replaces the score.
inline constexpr char FileChangedTitle[] = "File has been changed !";
// Open names the score in braces before this.
inline constexpr char NamedFileChangedTitleEnd[] = "}   has been changed !";
inline constexpr char OpenDialogTitle[] = "           >>      YOU ARE OPENING A FILE     <<";
inline constexpr char SaveDialogTitle[] = "            !!!!  YOU ARE SAVING A FILE   !!!!";
inline constexpr char ScoreFileFilter[] = "zel Files |*.zel";
inline constexpr char CantReadFileNameText[] = "Can't read File Name";
// The large status label's captions.
inline constexpr char OpeningStatusText[] = "Opening";
inline constexpr char SavingStatusText[] = "SAVE ! !";
inline constexpr char PauseStatusText[] = "Pause";

// The Shift argument of LoadFile.MouseDown: no key, Shift, Shift and Ctrl.
inline constexpr int OpenWithDialog = 0;
inline constexpr int OpenShowRecentList = 1;
inline constexpr int OpenReopenLast = 3;

// What the file commands change on the main window beyond the document. The
// main window implements it over its controls; tests may use the window itself
// offscreen or a recording double.
class FileCommandWindow {
public:
    virtual ~FileCommandWindow() = default;

    // The title: DescriptLabel (shown in view mode) and DescriptText (the box
    // edited in edit mode).
    // Label shown, box hidden.
    virtual void ShowTitleLabel() = 0;
    // The label's caption emptied while the open dialog is up.
    virtual void ClearTitleLabel() = 0;
    // The label's caption from the box again, after an open that did not happen.
    virtual void RestoreTitleLabel() = 0;
    // Label caption and box text alike.
    virtual void SetTitle(const QString& title) = 0;
    // What the box holds: the title a save writes.
    virtual QString TitleBoxText() const = 0;

    // LbLPause, the large status label: shown with a caption and text colour,
    // placed by the score picture's scroll position.
    virtual void ShowStatus(const QString& caption, const QColor& color) = 0;
    // Hidden, with "Pause" in yellow again.
    virtual void HideStatus() = 0;

    // The pen marker L(0): caption emptied; hidden.
    virtual void ClearPenMarker() = 0;
    virtual void HidePenMarker() = 0;
    // Every element label L(0..2048) in the music font, black, hidden, and
    // L(1..2048) without caption.
    virtual void ResetElementLabels() = 0;

    // RecentList: filled with the entries and shown at its place; hidden.
    virtual void ShowRecentList(const QStringList& entries) = 0;
    virtual void HideRecentList() = 0;

    // The transport images and the hidden transport control. Stopped: Play
    // offered, Pause and Stop not (borders and availability alike).
    virtual void SetTransportStopped() = 0;
    // While a score is loaded: the view-preparation flag cleared, Play, Pause
    // and Stop disabled until the view has been prepared.
    virtual void DisableTransport() = 0;

    // PicScroll shown.
    // The file dialog keeps the name last chosen in it (Play Wav reads it).
    virtual void RememberChosenFile(const QString& /*path*/) {}
    virtual void ShowPicScroll() = 0;
    // Pic, the score picture.
    virtual void SetScorePictureVisible(bool visible) = 0;
    // Molvek1Image, the small logo.
    virtual void ShowLogo() = 0;
    // The window's caption.
    virtual void SetCaption(const QString& caption) = 0;
    // SaveImage enabled; EditorCh enabled and shown.
    virtual void EnableScoreCommands() = 0;
    // ZarbAval (count-in) and Label4 (the tempo display) enabled.
    virtual void EnableTempoControls() = 0;
    // The busy pointer over NewImage, or its own pointer again.
    virtual void SetNewImageBusy(bool busy) = 0;
};

// Neighbours the file commands call by their names; the application binds
// each one, and tests may leave any unset (what runs then is said per hook). The
// playback stop and the redraw are shared with the MIDI import; an unset
// StopPlaybackThen stops the playback of the context's PlaybackState.
struct FileCommandHooks : ScoreReplaceHooks {
    // Form1.EditorCh.Click, the edit-mode switch. Unset: toggles EditorMode;
    // entering marks the score modified, leaving runs AutoBeam.
    std::function<void()> EditorChClick;
    // AutoBeam: the beam markers from the time signature. Unset: nothing.
    std::function<void()> AutoBeam;
    // ShowKeySignatureInScaleGrid: the audio window's key grid from line 1.
    // Unset: nothing.
    std::function<void(int)> ShowKeySignatureInScaleGrid;
    // Form1.Pic.KeyDown(KeyCode, Shift), the key dispatcher. Unset: nothing.
    std::function<void(int, int)> PicKeyDown;
    // Clears the copy and cut marks (CopyPending, CutPending, their overlay).
    // Unset: nothing.
    std::function<void()> ClearCopyMarks;
    // MeasureRangeSet = false: the next drawing sets the play range to all
    // measures. Unset: nothing.
    std::function<void()> ClearMeasureRangeSet;
};

// What the Open command remembers between uses.
struct ScoreFileState {
    // Full path of the score last chosen in the open dialog or the recent
    // list; the dialog starts at it and Shift+Ctrl reopens it.
    QString ScorePath;
    // The chosen file's name, then its full path.
    QString ScoreTitle;
    // The path the loader opens (the hidden holder OpenDFile.Text1); the
    // window's key O reloads it.
    QString OpenPath;
    // The title font of this edition: TextFontName of every new or opened score.
    QString DefaultTextFont;
    // "RecentList.TXT"; empty: the one in the work folder.
    QString RecentFilesPath;
};

// Everything the file commands act on. Nothing here is owned.
struct FileCommandContext {
    ScoreDocument& Doc;
    UndoFile& Undo;
    DialogService& Dialogs;
    EditState& Edit;
    PlaybackState& Playback;
    PlaybackHost& Host;
    FileCommandWindow& Window;
    ScoreFileState& Files;
    FileCommandHooks Hooks;
};

enum class CommandResult {
    Done,       // the command did what it was asked
    Cancelled,  // the user cancelled a question, dialog or prompt; nothing changed
    Refused,    // a message said why; the score is as it was
    Failed,     // a message said what failed; the score is as it was
    Nothing,    // there was nothing to do (no path, a variant that only asks)
    Deferred,   // a playback was running: it was asked to stop, and the command runs once it has unwound
    Dropped,    // another file command was waiting for the playback to unwind: this request does nothing
};

// While the score is modified: "Do you want to save ?" (Yes, No, Cancel).
// Yes saves and asks again while the score is still modified; No marks the
// score unmodified. False when the user cancelled.
bool AskToSaveChanges(FileCommandContext& ctx, const QString& title);

// The question's title for Open: the changed score's name in braces.
QString NamedFileChangedTitle(const QString& fileName);

// Open, New and the reload replace the score: during a playback each of them
// first stops it and runs whole once the player has returned (Deferred).
// While one file command waits so, a request of any of them (the import and
// exit among them, through the same hooks) is dropped (Dropped).

// Form1.LoadFile.MouseDown: the Open command. Shift 0 opens through the
// dialog, 1 shows the recent list, 3 reopens ScorePath; any other value only
// asks to save and clears the selection. The button is not used. Every
// variant that opens a file leaves its path in the file dialog's memory; only
// those wait for a playback, the others let it play on.
CommandResult LoadFileMouseDown(FileCommandContext& ctx, int button, int shift);

// Form1.RecentList.Click with the entry clicked: an existing file is reopened
// (as Shift+Ctrl on the Open image, with that path); anything else, "--Back--"
// among them, only hides the list.
CommandResult RecentListClick(FileCommandContext& ctx, const QString& entry);

// OpenScoreFile: loads the score at Files.OpenPath into the document and shows
// it. An empty path does nothing. A file that cannot be loaded is reported and
// leaves the score as it was.
CommandResult OpenScoreFile(FileCommandContext& ctx);

// Form1.NewImage.Click: asks to save, asks for tempo, time signature and the
// number of measures, lays the new score down and enters edit mode on its last
// line. Cancel or an empty answer ends the command; an answer that is not a
// number, or more measures than the score holds, is refused with a message.
CommandResult NewImageClick(FileCommandContext& ctx);

// The context's hooks with the playback stop filled in: the hook's own, or
// else the stop of the context's PlaybackState.
ScoreReplaceHooks PlaybackStopHooks(FileCommandContext& ctx);

// Runs `command` once no playback runs, through the hooks' StopPlaybackThen
// (or the context's playback when unset); Deferred while it waits, Dropped
// when another command of the hooks' WaitSlot waits already.
CommandResult WhenPlaybackStopped(FileCommandContext& ctx, std::function<CommandResult()> command);

// Form1.SaveImage.Click: leaves edit mode and writes the score under the name
// chosen in the save dialog (offered: ScoreFileName). A failed write is
// reported and the score stays modified.
CommandResult SaveImageClick(FileCommandContext& ctx);

}  // namespace nuvelo
