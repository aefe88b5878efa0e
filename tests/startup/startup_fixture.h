#pragma once
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_wiring.h"
#include "app/application.h"
#include "app/edit_wiring.h"
#include "app/startup.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/frmiditrk.h"
#include "platform/font_registry.h"
#include "platform/midi_out_recording.h"
#include "platform/wave_player.h"
#include "score/score_file.h"
#include "support/qt_app.h"
#include "support/test_env.h"

namespace nuvelo::test {

// The messages as "ms bytes" lines, the time in whole ms: "1480 92 47 3C".
inline std::vector<std::string> Timeline(const RecordingMidiOut& port) {
    std::vector<std::string> out;
    for (const auto& m : port.Messages()) {
        std::string line = std::to_string(static_cast<long long>(std::llround(m.time * 1000.0)));
        for (std::uint8_t b : m.Bytes()) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", b);
            line += hex;
        }
        out.push_back(line);
    }
    return out;
}

// A font database that knows the families it is told and "loads" a file by
// adding the music font's family, unless told that loading fails.
class FakeFonts final : public FontRegistry {
public:
    bool HasFamily(const QString& family) const override { return families.count(family) > 0; }
    bool AddFontFile(const QString& path) override {
        loaded.push_back(path);
        if (loadWorks) {
            families.insert(QStringLiteral("ZelF31"));
        }
        return loadWorks;
    }

    std::set<QString> families;
    bool loadWorks = true;
    std::vector<QString> loaded;
};

// A wave player that only remembers what it was told.
class NotedWavePlayer final : public WavePlayer {
public:
    void SetFile(const QString& path) override { file = path; }
    bool Open() override { return Note("Open"); }
    void Close() override { Note("Close"); }
    bool IsOpen() const override { return false; }
    void Play(std::optional<int>) override { Note("Play"); }
    void Pause() override { Note("Pause"); }
    void Stop() override { Note("Stop"); }
    void Rewind() override { Note("Rewind"); }
    bool IsPlaying() const override { return false; }
    int PositionMs() const override { return 0; }
    int LengthMs() const override { return 0; }
    bool CanRecord() const override { return false; }
    bool Record() override { return Note("Record"); }
    bool Save(const QString&) override { return Note("Save"); }

    QString file;
    std::vector<std::string> commands;

private:
    bool Note(const char* command) {
        commands.emplace_back(command);
        return false;
    }
};

// The Application on doubles: the recording MIDI port and the fake clock of
// PlatformTest, scripted dialogs and pump, the real font database over the
// build's data files (unless a test swaps in FakeFonts).
class AppTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        EnsureQtApplication();
    }

    void TearDown() override {
        app.reset();
        PlatformTest::TearDown();
    }

    AppServices Services(FontRegistry& fonts, const QString& appFolder = {}) {
        AppServices services;
        services.platform = Platform{&port, &recording, &dialogs, &clock, &pump};
        services.MakeWavePlayer = [] { return std::make_unique<NotedWavePlayer>(); };
        services.Fonts = &fonts;
        services.AppFolder = appFolder;
        return services;
    }

    Application& Build(FontRegistry& fonts, const QString& appFolder = {}) {
        app = std::make_unique<Application>(Services(fonts, appFolder), Edition{"B Nazanin", "Nuvelo6-F"});
        return *app;
    }
    Application& Build() { return Build(realFonts); }

    RecordingMidiOut port{clock};
    FileWavePlayer recording{clock};
    QtFontRegistry realFonts;
    std::unique_ptr<Application> app;
};

// The application with its window wiring, as the program runs it.
class WiredAppTest : public AppTest {
protected:
    // Built, wired (ending the program does nothing) and started.
    Application& Started() {
        Application& a = Build();
        wiring = std::make_unique<AppWiring>(a, [] {});
        EXPECT_EQ(RunStartup(a), StartupOutcome::Running);
        return a;
    }

    // Started with the score at `path` opened through the window's Open button.
    Application& StartedAndOpened(const QString& path) {
        Application& a = Started();
        dialogs.QueueOpenFile(path);
        emit a.Form().LoadFile->mouseDown(1, 0, 0, 0);
        return a;
    }

    // Started with a fixture score opened in edit mode, the cursor on the
    // first element; refreshed there as a key would leave it, unless the test
    // wants the state Open leaves.
    Application& OpenedInEditMode(const char* fixture = "score_two_notes.zel", bool refreshCursor = true) {
        Application& a = StartedAndOpened(FixturePath(fixture));
        a.Edit.EditorMode = 1;
        a.Form().EditorFrame->show();
        wiring->PrepareScoreViewNow();
        a.Edit.CursorIndex = 4;
        if (refreshCursor) {
            // Open leaves the step at 0; the keys set it before they commit.
            a.Edit.CursorStep = 1;
            wiring->Editing().RefreshCursorLine();
        }
        return a;
    }

    // "Midi In" on the MIDI file at `midi`: its first track, and in the track
    // dialog, once it is up, the row `row`.
    void ImportTrack(const QString& midi, int row) {
        Form1& f = app->Form();
        dialogs.QueueOpenFile(midi);
        dialogs.QueueInput("0");
        auto* answer = new QTimer(&f);
        QObject::connect(answer, &QTimer::timeout, answer, [&f, answer, row] {
            auto* dialog = f.findChild<FrMidiTrkDialog*>();
            if (dialog != nullptr && dialog->isVisible()) {
                f.ListBox1->setCurrentRow(row);
                f.CmdOKMidi->click();
                answer->deleteLater();
            }
        });
        answer->start(0);
        f.ChMidiIn->click();
    }

    // Opens a score of these lines (the key signature first) through the
    // window's open command.
    void OpenScore(const std::vector<const char*>& lines) {
        ScoreDocument doc;
        for (const char* line : lines) {
            doc.ScoreLines[++doc.ScoreLineCount] = line;
        }
        const QString path = TempPath("song.ctz");
        ASSERT_TRUE(WriteScoreFile(path, doc).Ok);
        dialogs.QueueOpenFile(path);
        app->Commands.OpenMouseDown(1, 0);
        ASSERT_EQ(app->Document.ScoreFileName, path);
    }

    void TearDown() override {
        wiring.reset();
        AppTest::TearDown();
    }

    // The note-ons the port got.
    int NoteOns() const {
        int n = 0;
        for (const auto& m : port.Messages()) {
            n += (m.status & 0xF0) == 0x90 && m.data2 > 0;
        }
        return n;
    }

    std::unique_ptr<AppWiring> wiring;
};

}  // namespace nuvelo::test
