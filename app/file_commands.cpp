#include "app/file_commands.h"

#include <QFileInfo>

#include <algorithm>

#include "app/new_score.h"
#include "app/recent_files.h"
#include "score/score_document.h"
#include "score/score_file.h"
#include "score/undo_file.h"
#include "score/edit_state.h"
#include "platform/dialogs.h"
#include "playback/playback_host.h"
#include "playback/playback_state.h"
#include "playback/recording_name.h"
#include "playback/score_player.h"
#include "playback/sound_controls.h"

namespace nuvelo {
namespace {

const QColor OpeningColor(0, 255, 0);
const QColor SavingColor(255, 0, 0);
// Key code of Home, which scrolls the score picture to its top.
constexpr int HomeKeyCode = 36;
// While the audio window's key grid is being set from the score, the grid's
// own click handler must not write back into the score: it does nothing at
// this cursor step.
constexpr int KeyGridGuardCursorStep = 2;

// ---- The neighbours, or their stand-ins ----

void AutoBeam(FileCommandContext& ctx) {
    if (ctx.Hooks.AutoBeam) {
        ctx.Hooks.AutoBeam();
    }
}

void EditorChClick(FileCommandContext& ctx) {
    if (ctx.Hooks.EditorChClick) {
        ctx.Hooks.EditorChClick();
        return;
    }
    ctx.Edit.EditorMode = ctx.Edit.EditorMode == 0 ? 1 : 0;
    if (InEditMode(ctx.Edit)) {
        ctx.Doc.ScoreModified = true;
    } else {
        AutoBeam(ctx);
    }
}

void LeaveEditMode(FileCommandContext& ctx) {
    if (InEditMode(ctx.Edit)) {
        EditorChClick(ctx);
    }
}

void PrepareScoreView(FileCommandContext& ctx) {
    if (ctx.Hooks.PrepareScoreView) {
        ctx.Hooks.PrepareScoreView();
    }
}

void ShowKeySignatureInScaleGrid(FileCommandContext& ctx, int source) {
    if (ctx.Hooks.ShowKeySignatureInScaleGrid) {
        ctx.Hooks.ShowKeySignatureInScaleGrid(source);
    }
}

void PicKeyDown(FileCommandContext& ctx, int keyCode, int shift) {
    if (ctx.Hooks.PicKeyDown) {
        ctx.Hooks.PicKeyDown(keyCode, shift);
    }
}

// The speed bar takes the value and its speed change runs, also when the
// value is the bar's already (a bar set in code reports no change then); the
// knob follows.
void SetSpeedBarAndKnob(FileCommandContext& ctx, int value) {
    SpeedBarChange(ctx.Playback.Tempo, ctx.Host, value, ctx.Files.ScorePath);
    PlaceSpeedKnob(ctx.Host);
}

void ClearCopyMarks(FileCommandContext& ctx) {
    if (ctx.Hooks.ClearCopyMarks) {
        ctx.Hooks.ClearCopyMarks();
    }
}

void ClearMeasureRangeSet(FileCommandContext& ctx) {
    if (ctx.Hooks.ClearMeasureRangeSet) {
        ctx.Hooks.ClearMeasureRangeSet();
    }
}

// ---- Helpers ----

void ShowMessage(FileCommandContext& ctx, const QString& text) {
    ctx.Dialogs.Message(text, QString(), MsgButtons::Ok);
}

QString RecentPath(const FileCommandContext& ctx) {
    return ctx.Files.RecentFilesPath.isEmpty() ? RecentFilesPath() : ctx.Files.RecentFilesPath;
}

// Anything there counts: a pipe, a device or a folder is then refused by the
// loader with its message, not passed over in silence like a missing file.
bool IsExistingFile(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

// "Play Wav" is offered exactly when the score's recording at the shown speed
// exists; it starts unselected.
void UpdatePlayWav(FileCommandContext& ctx) {
    ctx.Host.PlayWavBorder = 0;
    ctx.Host.PlayWavEnabled =
        ExistingScoreRecording(ctx.Files.ScorePath, ctx.Playback.Tempo.ShownTempo).has_value();
    if (ctx.Host.View) {
        ctx.Host.View->ControlsChanged();
    }
}

// Loads `path` with the given title font and shows the score; a running
// playback has been stopped. All or nothing: a file that cannot be loaded
// leaves the score, the undo history, the play range and the transport as
// they were.
CommandResult LoadScore(FileCommandContext& ctx, const QString& path, const QString& textFontName) {
    ScoreLoad load = LoadScoreFile(path);
    if (!load.Ok()) {
        if (load.Status == ScoreLoadStatus::NoPath) {
            return CommandResult::Nothing;
        }
        ShowMessage(ctx, load.Message);
        return CommandResult::Failed;
    }

    TransportState& transport = ctx.Playback.Transport;
    transport.StopRequested = true;
    transport.IsPaused = false;
    ClearMeasureRangeSet(ctx);
    ctx.Window.DisableTransport();
    ctx.Window.ShowLogo();
    if (load.Legacy) {
        ctx.Window.SetScorePictureVisible(true);
    }

    load.Document.TextFontName = textFontName;
    ctx.Doc = std::move(load.Document);
    ctx.Window.SetTitle(ctx.Doc.Description);
    // The name of the file actually opened, also when no dialog chose it.
    ctx.Window.SetCaption(QFileInfo(path).fileName());

    ctx.Undo.Create(ctx.Doc);
    AutoBeam(ctx);

    if (const std::optional<HeaderTempo> tempo = ReadHeaderTempo(ctx.Doc)) {
        Tempos& tempos = ctx.Playback.Tempo;
        tempos.PlayTempo = tempo->PlayTempo;
        tempos.ShownTempo = tempo->ShownTempo;
        tempos.FileTempo = tempo->FileTempo;
        if (tempo->SpeedBarValue) {
            SetSpeedBarAndKnob(ctx, *tempo->SpeedBarValue);
        }
    }

    ctx.Edit.CursorIndex = FirstElementIndex;
    PrepareScoreView(ctx);

    ctx.Edit.CursorStep = KeyGridGuardCursorStep;
    ShowKeySignatureInScaleGrid(ctx, 1);
    ctx.Edit.CursorStep = 0;

    ctx.Window.EnableTempoControls();
    return CommandResult::Done;
}

// The Open command; `recentEntry` is the path clicked in the recent list.
CommandResult RunOpenCommand(FileCommandContext& ctx, int shift, const QString* recentEntry) {
    if (!AskToSaveChanges(ctx, NamedFileChangedTitle(ctx.Doc.ScoreFileName))) {
        return CommandResult::Cancelled;
    }
    FileCommandWindow& window = ctx.Window;
    ScoreFileState& files = ctx.Files;
    window.ShowTitleLabel();
    ctx.Edit.SelFirst = 0;
    ctx.Edit.SelLast = 0;
    // A copy mark left set would paste from the new score's pen line.
    ClearCopyMarks(ctx);

    if (shift == OpenShowRecentList) {
        if (const std::optional<QStringList> entries = ReadRecentFiles(RecentPath(ctx))) {
            window.ShowRecentList(*entries);
        }
        return CommandResult::Nothing;
    }
    if (shift != OpenWithDialog && shift != OpenReopenLast) {
        return CommandResult::Nothing;
    }

    const ScoreFileState before = files;
    // Everything that ends the command before the score is replaced puts back
    // what it changed; the title label was emptied for the dialog.
    auto keepPrevious = [&](CommandResult result) {
        files = before;
        window.RestoreTitleLabel();
        return result;
    };

    if (shift == OpenWithDialog) {
        window.ShowStatus(QString::fromLatin1(OpeningStatusText), OpeningColor);
        window.ClearTitleLabel();
        window.ClearPenMarker();
        window.HideRecentList();
        const std::optional<QString> chosen = ctx.Dialogs.OpenFile(
            QString::fromLatin1(OpenDialogTitle), files.ScorePath, QString::fromLatin1(ScoreFileFilter));
        window.HideStatus();
        if (!chosen) {
            return keepPrevious(CommandResult::Cancelled);
        }
        if (!chosen->isEmpty()) {
            window.RememberChosenFile(*chosen);
        }
        if (!IsExistingFile(*chosen)) {
            return keepPrevious(CommandResult::Nothing);
        }
        files.ScorePath = *chosen;
    } else if (recentEntry) {
        files.ScorePath = *recentEntry;
    }

    files.ScoreTitle = files.ScorePath;
    // The dialog's file name is the score's path in every variant: "Play Wav"
    // starts the recording only once the dialog holds a name.
    window.RememberChosenFile(files.ScorePath);
    LeaveEditMode(ctx);
    window.SetTransportStopped();
    ctx.Playback.Transport.StopRequested = true;
    window.ShowPicScroll();
    files.OpenPath = files.ScorePath;

    // "?" is an ordinary character of Linux file names; only a name that could
    // not be decoded is refused.
    if (files.OpenPath.contains(QChar::ReplacementCharacter)) {
        ShowMessage(ctx, QString::fromLatin1(CantReadFileNameText));
        return keepPrevious(CommandResult::Refused);
    }
    if (!IsExistingFile(files.OpenPath)) {
        return keepPrevious(CommandResult::Nothing);
    }

    const CommandResult loaded = LoadScore(ctx, files.OpenPath, files.DefaultTextFont);
    if (loaded != CommandResult::Done) {
        return keepPrevious(loaded);
    }
    // Only a score that opened goes to the top of the list; a list that cannot
    // be written costs the convenience, not the open.
    RecordRecentFile(RecentPath(ctx), files.OpenPath);
    window.EnableScoreCommands();
    window.HidePenMarker();
    UpdatePlayWav(ctx);
    return CommandResult::Done;
}

// The New command proper, once no playback runs.
CommandResult RunNewCommand(FileCommandContext& ctx);

}  // namespace

QString NamedFileChangedTitle(const QString& fileName) {
    return QStringLiteral("{") + fileName + QString::fromLatin1(NamedFileChangedTitleEnd);
}

bool AskToSaveChanges(FileCommandContext& ctx, const QString& title) {
    while (ctx.Doc.ScoreModified) {
        switch (ctx.Dialogs.Message(QString::fromLatin1(SaveQuestionText), title, MsgButtons::YesNoCancel,
                                    MsgIcon::None)) {
        case MsgResult::Yes:
            SaveImageClick(ctx);
            break;
        case MsgResult::No:
            ctx.Doc.ScoreModified = false;
            break;
        default:
            return false;
        }
    }
    return true;
}

ScoreReplaceHooks PlaybackStopHooks(FileCommandContext& ctx) {
    ScoreReplaceHooks hooks = ctx.Hooks;
    if (!hooks.StopPlaybackThen) {
        PlaybackState* playback = &ctx.Playback;
        hooks.StopPlaybackThen = [playback](std::function<void()> then) {
            StopPlaybackThen(*playback, std::move(then));
        };
    }
    return hooks;
}

CommandResult WhenPlaybackStopped(FileCommandContext& ctx, std::function<CommandResult()> command) {
    if (CommandWaiting(ctx.Hooks)) {
        return CommandResult::Dropped;
    }
    return RunWhenPlaybackStopped<CommandResult>(PlaybackStopHooks(ctx), std::move(command))
        .value_or(CommandResult::Deferred);
}

CommandResult LoadFileMouseDown(FileCommandContext& ctx, int /*button*/, int shift) {
    if (shift == OpenWithDialog || shift == OpenReopenLast) {
        return WhenPlaybackStopped(ctx, [&ctx, shift] { return RunOpenCommand(ctx, shift, nullptr); });
    }
    // Showing the recent list (or the variants that only ask) replaces no
    // score: a playback goes on. Still one file command at a time.
    if (CommandWaiting(ctx.Hooks)) {
        return CommandResult::Dropped;
    }
    return RunOpenCommand(ctx, shift, nullptr);
}

CommandResult RecentListClick(FileCommandContext& ctx, const QString& entry) {
    ctx.Window.HideRecentList();
    if (entry.isEmpty() || IsRecentListBackEntry(entry) || !IsExistingFile(entry)) {
        return CommandResult::Nothing;
    }
    return WhenPlaybackStopped(ctx, [&ctx, entry] { return RunOpenCommand(ctx, OpenReopenLast, &entry); });
}

CommandResult OpenScoreFile(FileCommandContext& ctx) {
    // Nothing opened yet: nothing to reload, and nothing may change.
    if (ctx.Files.OpenPath.isEmpty()) {
        return CommandResult::Nothing;
    }
    return WhenPlaybackStopped(ctx, [&ctx] {
        // The path may have been cleared while the playback unwound.
        if (ctx.Files.OpenPath.isEmpty()) {
            return CommandResult::Nothing;
        }
        return LoadScore(ctx, ctx.Files.OpenPath, ctx.Doc.TextFontName);
    });
}

CommandResult NewImageClick(FileCommandContext& ctx) {
    return WhenPlaybackStopped(ctx, [&ctx] { return RunNewCommand(ctx); });
}

namespace {

CommandResult RunNewCommand(FileCommandContext& ctx) {
    if (!AskToSaveChanges(ctx, QString::fromLatin1(FileChangedTitle))) {
        return CommandResult::Cancelled;
    }
    // All three answers are settled before anything changes, so that a
    // cancelled or refused answer leaves the score as it was.
    auto ask = [&](const char* prompt, const char* defaultText) {
        std::optional<QString> answer =
            ctx.Dialogs.Input(QString::fromLatin1(prompt), QString(), QString::fromLatin1(defaultText));
        return answer && !answer->isEmpty() ? answer : std::nullopt;
    };
    auto refuse = [&](const char* text) {
        ShowMessage(ctx, QString::fromLatin1(text));
        return CommandResult::Refused;
    };

    NewScoreSettings settings;
    settings.TextFontName = ctx.Files.DefaultTextFont;
    const std::optional<QString> tempoAnswer = ask(TempoPrompt, TempoPromptDefault);
    if (!tempoAnswer) {
        return CommandResult::Cancelled;
    }
    const std::optional<QString> tempoText = NewScoreTempo(*tempoAnswer);
    if (!tempoText) {
        return refuse(NotANumberText);
    }
    settings.TempoText = *tempoText;

    const std::optional<QString> rhythmAnswer = ask(RhythmPrompt, RhythmPromptDefault);
    if (!rhythmAnswer) {
        return CommandResult::Cancelled;
    }
    const std::optional<NewScoreRhythm> rhythm = NewScoreRhythmAnswer(*rhythmAnswer);
    if (!rhythm) {
        return refuse(NotANumberText);
    }
    settings.Rhythm = *rhythm;

    const std::optional<QString> measuresAnswer = ask(MeasuresPrompt, MeasuresPromptDefault);
    if (!measuresAnswer) {
        return CommandResult::Cancelled;
    }
    const std::optional<int> measures = NewScoreMeasures(*measuresAnswer);
    if (!measures) {
        return refuse(NotANumberText);
    }
    if (*measures > MaxNewScoreMeasures(settings.Rhythm.Numerator)) {
        return refuse(MemoryFullText);
    }
    settings.Measures = *measures;

    FileCommandWindow& window = ctx.Window;
    window.SetNewImageBusy(true);
    LeaveEditMode(ctx);
    window.SetScorePictureVisible(false);
    window.ClearPenMarker();
    window.ResetElementLabels();

    ctx.Doc = BuildNewScore(settings);
    window.SetTitle(ctx.Doc.Description);

    // The speed bar shows the new tempo as an opened score's does; the file
    // tempo keeps the number typed.
    const double tempo = ReadLenientNumber(QStringView(settings.TempoText));
    Tempos& tempos = ctx.Playback.Tempo;
    tempos.PlayTempo = tempo;
    tempos.ShownTempo = tempo;
    tempos.FileTempo = tempo;
    SetSpeedBarAndKnob(ctx, std::clamp(RoundHalfEven(tempo), SpeedBarMin, SpeedBarMax));

    // Nothing of the old score's selection, marks or play range carries over.
    ctx.Edit.SelFirst = 0;
    ctx.Edit.SelLast = 0;
    ClearCopyMarks(ctx);
    ClearMeasureRangeSet(ctx);

    ctx.Edit.CursorIndex = ctx.Doc.ScoreLineCount;
    ctx.Playback.Player.ActiveLine = ctx.Doc.ScoreLineCount;
    ctx.Undo.Create(ctx.Doc);

    PrepareScoreView(ctx);
    PicKeyDown(ctx, HomeKeyCode, 0);

    window.EnableScoreCommands();
    window.EnableTempoControls();
    window.SetNewImageBusy(false);
    if (ctx.Edit.EditorMode == 0) {
        EditorChClick(ctx);
    }
    return CommandResult::Done;
}

}  // namespace

CommandResult SaveImageClick(FileCommandContext& ctx) {
    LeaveEditMode(ctx);
    FileCommandWindow& window = ctx.Window;
    window.ShowPicScroll();

    // The dialog starts at the score's file: its folder and name, or the bare
    // "Untitled" of a new score.
    const QString& current = ctx.Doc.ScoreFileName;
    const bool hasFolder = current.contains(u'/');
    const QString folder = hasFolder ? QFileInfo(current).absolutePath() : QString();
    const QString name = hasFolder ? QFileInfo(current).fileName() : current;

    ctx.Dialogs.Beep();
    window.ShowStatus(QString::fromLatin1(SavingStatusText), SavingColor);
    const std::optional<QString> chosen = ctx.Dialogs.SaveFile(QString::fromLatin1(SaveDialogTitle), folder, name,
                                                               QString::fromLatin1(ScoreFileFilter));
    window.HideStatus();
    if (!chosen || chosen->isEmpty()) {
        return CommandResult::Cancelled;
    }
    window.RememberChosenFile(*chosen);

    ctx.Doc.Description = window.TitleBoxText();
    const ScoreSave save = SaveScoreFile(ctx.Doc, *chosen);
    if (!save.Ok) {
        ShowMessage(ctx, save.Message);
        return CommandResult::Failed;
    }
    return CommandResult::Done;
}

}  // namespace nuvelo
