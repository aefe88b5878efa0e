#pragma once
#include "edit/edit_ports.h"
#include "platform/event_pump.h"

namespace nuvelo {

class UndoFile;
struct SoundContext;

// The undo file as the commits use it.
class UndoFileSnapshots final : public UndoPort {
public:
    explicit UndoFileSnapshots(UndoFile& undo) : undo_(undo) {}  // not owned
    void SaveUndoSnapshot(ScoreDocument& doc) override;
    qint64 UndoPos() const override;
    qint64 RedoLimit() const override;

private:
    UndoFile& undo_;
};

// The pen sound through the score player's note routine, waited out without
// letting events run.
class PlayerPenSound final : public PenSoundPort {
public:
    explicit PlayerPenSound(SoundContext& sound) : sound_(sound) {}  // not owned
    void PlayNote(int step, int octave, int duration, const QByteArray& text, const QByteArray& mark) override;

private:
    SoundContext& sound_;
    NoEventPump quiet_;
};

}  // namespace nuvelo
