#pragma once
#include <QWidget>
#include <array>
#include <functional>

#include "forms/controls.h"

class QCheckBox;
class QPushButton;
class QScrollBar;
class QTimer;

namespace nuvelo {

class WavePlayer;

// The audio-to-notation window, here with the controls other parts of the
// program reach: the key-signature boxes, the wave player, the count-in and
// note-playing controls and the insertion image. Its first use loads it
// hidden; loading runs onLoad, and runs it again after an unload.
class FMeter final : public QWidget {
    Q_OBJECT
public:
    explicit FMeter(QWidget* parent = nullptr);

    bool IsLoaded() const { return loaded_; }
    // Loads the window when it is not loaded (without showing it).
    void EnsureLoaded();
    void Unload();
    // Shows the window, not modal, loading it first when needed.
    void ShowWindow();
    std::function<void()> onLoad;

    // Box 5 × (step − 1) + j for j = 0 flat, 1 koron, 2 natural, 3 sori, 4 sharp;
    // hidden. Each holds a plain number in its colour property (ForeColorNumber).
    std::array<QCheckBox*, 35> Dastgah{};
    // The window's wave player, which also plays the score's recording along.
    // Not owned; set by whoever builds the platform.
    WavePlayer* MMControl1 = nullptr;
    QPushButton* CmdReady = nullptr;
    QTimer* TimerCounter = nullptr;
    QPushButton* PlayNoteCmd = nullptr;
    QPushButton* CmdStopNotes = nullptr;
    QScrollBar* HSBaseF = nullptr;
    ToggleImage* InsertImage = nullptr;

private:
    bool loaded_ = false;
};

}  // namespace nuvelo
