#include "forms/fmeter.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "forms/twips_geometry.h"

namespace nuvelo {

FMeter::FMeter(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FMeter"));
    SetTwipsGeometry(this, 0, 0, 12000, 8000);
    for (int i = 0; i < 35; ++i) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("Dastgah(%1)").arg(i));
        SetTwipsGeometry(box, 120 + (i % 5) * 300, 4000 + (i / 5) * 300, 255, 255);
        box->hide();
        Dastgah[static_cast<std::size_t>(i)] = box;
    }
    CmdReady = new QPushButton(this);
    CmdReady->setObjectName(QStringLiteral("CmdReady"));
    SetTwipsGeometry(CmdReady, 120, 120, 1500, 500);
    TimerCounter = new QTimer(this);
    TimerCounter->setObjectName(QStringLiteral("TimerCounter"));
    PlayNoteCmd = new QPushButton(this);
    PlayNoteCmd->setObjectName(QStringLiteral("PlayNoteCmd"));
    SetTwipsGeometry(PlayNoteCmd, 1740, 120, 1500, 500);
    CmdStopNotes = new QPushButton(this);
    CmdStopNotes->setObjectName(QStringLiteral("CmdStopNotes"));
    SetTwipsGeometry(CmdStopNotes, 3360, 120, 1500, 500);
    HSBaseF = new QScrollBar(Qt::Horizontal, this);
    HSBaseF->setObjectName(QStringLiteral("HSBaseF"));
    SetTwipsGeometry(HSBaseF, 120, 780, 4740, 255);
    InsertImage = new ToggleImage(QStringLiteral("InsertImage"), this);
    SetTwipsGeometry(InsertImage, 4980, 120, 600, 500);
}

void FMeter::EnsureLoaded() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    if (onLoad) {
        onLoad();
    }
}

void FMeter::Unload() {
    hide();
    loaded_ = false;
}

void FMeter::ShowWindow() {
    EnsureLoaded();
    show();
}

}  // namespace nuvelo
