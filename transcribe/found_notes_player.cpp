/*
 * Plays the records of an analysis file through the MIDI output as if pressing the window's piano
 * keys, timing each note by its byte positions over the wave's byte rate. Play reads the whole
 * file first. For each record it then shows a marker and a printed line, waits out the gap since
 * the previous end, releases the last key, strikes the new one and waits out its length. Events
 * are pumped between these steps, so RequestStop can set the stop flag mid-playback. The stop
 * flag, start time, octave and last note live in the shared PlaybackState or the window when those
 * pointers are set, and otherwise in the player's own fields.
 */
#include "transcribe/found_notes_player.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/paths.h"
#include "playback/midi_output.h"
#include "playback/playback_state.h"
#include "transcribe/analysis_files.h"

namespace nuvelo {

namespace {

constexpr int kKeyVelocity = 127;
// Keys from here up are not struck; note-offs go up to 127.
constexpr int kHighestStruckKey = 119;
constexpr int kMaxKey = 127;

// Invokes a hook only when it is set, which lets any FoundNotesSurface member stay empty.
template <typename F, typename... A>
void Call(const F& hook, A&&... args) {
    if (hook) {
        hook(std::forward<A>(args)...);
    }
}

}  // namespace

QString PrintForm(double value) {
    if (!std::isfinite(value)) {
        value = 0;
    }
    // When the digits begin with "0.", the zero is dropped, so a digit string "0.25" prints as
    // ".25" behind the sign position.
    std::string digits = FormatRecordNumber(std::fabs(value), 15);
    if (digits.size() > 1 && digits.rfind("0.", 0) == 0) {
        digits.erase(0, 1);
    }
    return QString::fromLatin1(value < 0 ? "-" : " ") + QString::fromStdString(digits) + QLatin1Char(' ');
}

FoundKey KeyOfFoundNote(double n) {
    FoundKey k;
    // Example: n = 61.5 gives key 61, octave 37/12 = 3 and index 1. For n below 24 the truncating
    // division and remainder go to zero or below; n = 13 gives octave 0 and index −11.
    k.Key = static_cast<int>(std::floor(n));
    k.Octave = (k.Key - 24) / 12;
    k.Index = (k.Key - 24) % 12;
    return k;
}

// Binds to PlaybackState when present, so the stop flag is the one the score player also uses.
bool& FoundNotesPlayer::StopFlag() { return Playback ? Playback->Transport.StopRequested : stop_; }

double& FoundNotesPlayer::StartTime() { return Playback ? Playback->Sounding.NoteStartTime : start_; }

void FoundNotesPlayer::KlavDown(int index) {
    // Example: octave 3 with index 1 gives key 3·12 + 1 + 24 = 61.
    const int key = (OctaveOption ? *OctaveOption : octave_) * 12 + index + 24;
    if (Midi && key >= 0 && key <= kHighestStruckKey) {
        Midi->MidiNoteOn(key, kKeyVelocity, SoriShown ? kSoriChannel : kNaturalChannel);
    }
}

void FoundNotesPlayer::KlavUp(int index) {
    const int key = (OctaveOption ? *OctaveOption : octave_) * 12 + index + 24;
    if (Midi && key >= 0 && key <= kMaxKey) {
        Midi->MidiNoteOff(key, SoriShown ? kSoriChannel : kNaturalChannel);
    }
}

void FoundNotesPlayer::StopNotes() {
    if (Midi) {
        // Sends note-off for keys 1..127 on every instrument channel, then clears the last note.
        for (int key = 1; key <= kMaxKey; ++key) {
            for (int channel = kFirstInstrumentChannel; channel <= kLastInstrumentChannel; ++channel) {
                Midi->MidiNoteOff(key, channel);
            }
        }
    }
    (LastNote ? *LastNote : last_) = 0;
}

void FoundNotesPlayer::RequestStop() { StopFlag() = true; }

// Releases the previous key on every instrument channel, because it may have sounded on either the
// natural or the sori channel.
void FoundNotesPlayer::NotesOffForLast() {
    const int last = LastNote ? *LastNote : last_;
    if (Midi && last >= 0 && last <= kMaxKey) {
        for (int channel = kFirstInstrumentChannel; channel <= kLastInstrumentChannel; ++channel) {
            Midi->MidiNoteOff(last, channel);
        }
    }
}

void FoundNotesPlayer::Play(const TranscriptionSettings& settings, int BitRate, const QString& folderPath) {
    // One playback at a time, and never under a score playback: both strike
    // the same channels and share the stop flag.
    if (Playing || (Playback && Playback->Transport.PlayerActive)) {
        return;
    }
    int& octave = OctaveOption ? *OctaveOption : octave_;
    int& lastNote = LastNote ? *LastNote : last_;

    Call(Surface.StopRecordingTimer);
    Call(Surface.EnablePlay, false);
    lastNote = 0;
    Call(Surface.ClearPrinted);

    // An empty folder path means the work folder. The segment file is tested even when the note
    // file will be played, because an empty segment file means the analysis found nothing.
    const QDir folder(folderPath.isEmpty() ? WorkFolder() : folderPath);
    const QFileInfo segments(folder.filePath(QString::fromLatin1(SegmentFileName)));
    // The play button comes back on every way out, so that a playback that
    // found nothing does not leave it dead until the next analysis.
    if (!segments.exists() || segments.size() == 0) {
        StopNotes();
        Call(Surface.EnablePlay, true);
        return;
    }
    StopFlag() = false;
    // OptQuan 4 plays the segment file itself instead of the note file.
    const char* chosen = settings.OptQuan == 4 ? SegmentFileName : NoteFileName;
    // Read whole before the first note, so that an analysis run from inside
    // the playback's event passes cannot change the records under it.
    const std::optional<std::vector<PitchSegment>> records =
        ReadPitchRecords(folder.filePath(QString::fromLatin1(chosen)));
    if (!records) {
        Call(Surface.EnablePlay, true);
        return;
    }

    Playing = true;
    // A score playback started from an event pass would fight over the keys.
    const bool holdScorePlayer = Playback != nullptr;
    if (holdScorePlayer) {
        Playback->Transport.PlayerActive = true;
    }
    // Without ChPlay or a positive bit rate, wait returns at once and the records go by untimed.
    const bool timed = settings.ChPlay && BitRate > 0;
    const auto wait = [this, timed, BitRate](double bytes) {
        if (!timed || !clock) {
            return;
        }
        // Each wait counts from now, so time spent printing and pumping adds to the gap. For
        // example, 22050 bytes at BitRate 44100 waits until 0.5 past Now().
        StartTime() = clock->Now();
        clock->WaitUntil(StartTime() + bytes / BitRate);
    };
    const auto pump = [this] {
        if (Pump) {
            Pump->PumpOnce(PumpPoint::Other);
        }
    };

    double previousEnd = FirstPreviousEnd;
    for (const PitchSegment& record : *records) {
        pump();
        double start = record.Start;
        double end = record.End;
        const double n = record.Note;
        // With a selection, both ends are shifted by the selection's left edge before marking and
        // waiting.
        if (settings.ChSel) {
            start += settings.ImgSel.Left;
            end += settings.ImgSel.Left;
        }
        Call(Surface.ShowMarker, start, end, 116 - n);
        Call(Surface.PrintLine, PrintForm(std::floor(record.Frequency + 0.5)) + PrintForm(std::floor(end - start)) +
                                    PrintForm(n));
        // Only a forward gap is waited out; an overlapping record goes on at once.
        if (start > previousEnd) {
            wait(start - previousEnd);
        }
        pump();
        previousEnd = std::nearbyint(end);
        // A fractional note number sets SoriShown, so KlavDown and KlavUp use the sori channel for
        // this note.
        SoriShown = n != std::floor(n);
        Call(Surface.ShowSori, SoriShown);
        // A note of 0 or less only releases the last key, without striking a new one.
        if (n > 0) {
            NotesOffForLast();
            const FoundKey k = KeyOfFoundNote(n);
            // The octave is set before the range test, so the keys use this note's octave. Octaves
            // of 8 and up are not struck, but the key still becomes lastNote.
            octave = k.Octave;
            if (k.Octave < 8) {
                if (k.Octave >= 0) {
                    Call(Surface.SelectOctave, k.Octave);
                    octave = k.Octave;
                }
                KlavDown(k.Index);
            }
            if (k.Index > 0) {
                Call(Surface.FocusKey, k.Index);
            }
            lastNote = k.Key;
            pump();
            // Checked after the strike and an event pass; on a stop, the StopNotes call after the
            // loop silences the key.
            if (StopFlag()) {
                // The marker of the note that was stopped stays on the view.
                break;
            }
            wait(end - start);
            // Set again after the wait, since event passes may have changed the octave, so KlavUp
            // releases the key that KlavDown struck.
            octave = k.Octave;
            KlavUp(k.Index);
        } else {
            NotesOffForLast();
        }
        Call(Surface.HideMarker);
    }

    StopNotes();
    SoriShown = false;
    Call(Surface.ShowSori, false);
    Call(Surface.EnablePlay, true);
    Playing = false;
    if (holdScorePlayer) {
        Playback->Transport.PlayerActive = false;
        // The queue is emptied before its actions run, so an action that queues another is not run
        // by this loop.
        std::vector<std::function<void()>> actions = std::exchange(Playback->Transport.AfterPlayback, {});
        for (auto& action : actions) {
            action();
        }
    }
}

}  // namespace nuvelo
