// Every file the program reads by name, its own (work folder, program folder)
// and those the user picks, with something else standing in its place: a
// folder, a socket, a named pipe nobody writes to, a link to /dev/zero, and a
// regular file over the reader's cap. The program answers at once and goes on
// as it does when that file is missing.
#include <QByteArray>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/fmeter_load.h"
#include "app/music_font.h"
#include "app/recent_files.h"
#include "edit/clipboard_keys.h"
#include "edit/paste_buffer.h"
#include "forms/fmeter.h"
#include "forms/form1.h"
#include "forms/reference_picture.h"
#include "forms/wave_picture.h"
#include "platform/clipboard.h"
#include "startup/startup_fixture.h"
#include "support/unusual_files.h"
#include "transcribe/analysis_files.h"
#include "transcribe/found_notes_midi.h"
#include "transcribe/wave_maker.h"

namespace nuvelo {
namespace {

// What stands where the reader looks.
enum class Stand { Missing, Regular, Folder, Socket, NamedPipe, LinkToDevZero, OverTheCap };

const char* StandName(Stand stand) {
    switch (stand) {
        case Stand::Missing:
            return "nothing";
        case Stand::Regular:
            return "the file";
        case Stand::Folder:
            return "a folder";
        case Stand::Socket:
            return "a socket";
        case Stand::NamedPipe:
            return "a named pipe nobody writes to";
        case Stand::LinkToDevZero:
            return "a link to /dev/zero";
        case Stand::OverTheCap:
            return "a file one byte over the cap";
    }
    return "?";
}

bool MakeSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // The socket's node stays after its descriptor is closed.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A music font of our own that this process has not loaded yet: the face is
// known only once its file has been read here, whichever test loaded the
// build's font into the process before.
class FreshFonts final : public FontRegistry {
public:
    bool HasFamily(const QString& family) const override { return loaded_ && real_.HasFamily(family); }
    bool AddFontFile(const QString& path) override {
        loaded_ = real_.AddFontFile(path);
        return loaded_;
    }

private:
    QtFontRegistry real_;
    bool loaded_ = false;
};

class UnusualFilesReadTest;

const QByteArray kSegments = "0,11025,261,60\r\n11025,22050,329,64\r\n";

struct ReaderRow {
    const char* name;
    // The file the reader reads.
    QString (*file)(UnusualFilesReadTest&);
    // Bytes the reader takes from a regular file, to show that the row reaches
    // it; null where a good file changes nothing the row sees.
    QByteArray (*good)(UnusualFilesReadTest&);
    // Above this size the reader takes the file for missing; 0 where it reads
    // only the file's start or its records.
    qint64 cap;
    // Runs the program as far as the reader and tells what it did.
    std::string (*run)(UnusualFilesReadTest&);
};

void PrintTo(const ReaderRow& row, std::ostream* os) { *os << row.name; }

class UnusualFilesReadTest : public test::WiredAppTest, public ::testing::WithParamInterface<ReaderRow> {
public:
    using WiredAppTest::app;
    using WiredAppTest::dialogs;
    using WiredAppTest::OpenedInEditMode;
    using WiredAppTest::OpenScore;
    using WiredAppTest::port;
    using WiredAppTest::Started;
    using WiredAppTest::StartedAndOpened;
    using WiredAppTest::TempPath;
    using WiredAppTest::wiring;
    using WiredAppTest::WorkPath;

    void SetUp() override {
        WiredAppTest::SetUp();
        // The messages are part of what each reader does.
        dialogs.AutoAnswerMessages(MsgResult::Ok);
        ASSERT_TRUE(QDir().mkpath(AppDir()));
        ASSERT_TRUE(QDir().mkpath(AppDir() + "/pictures"));
        fakeFonts.families.insert("ZelF31");
    }

    // A program folder of the test's own: only what a row lays down is in it.
    QString AppDir() const { return TempPath("app"); }

    // Built over the program folder of the test, its font known already.
    Application& BuiltInAppDir() { return Build(fakeFonts, AppDir()); }
    Application& BuiltInAppDir(FontRegistry& fonts) { return Build(fonts, AppDir()); }

    FMeter& ShownMeter() {
        ShowTranscriptionWindow(app ? *app : Started());
        return app->FMeterWindow();
    }

    // "Insert to Note Sheet" into a score, with the analysis file `other`
    // holding two notes.
    std::string InsertFoundNotesBeside(const char* other) {
        Started();
        OpenScore({"       G", "TEMPO72", "RHYTM4/4", "14  8", "24  8"});
        FMeter& m = ShownMeter();
        EXPECT_TRUE(test::WriteFileBytes(WorkPath(other), kSegments));
        m.State.BitRate = 11025;
        app->Edit.CursorIndex = 5;
        const int lines = app->Document.ScoreLineCount;
        emit m.InsertImage->clicked();
        return std::to_string(app->Document.ScoreLineCount - lines) + " lines inserted" + Messages();
    }

    // The messages shown in this run, as " [text]".
    std::string Messages() const {
        std::string out;
        const std::vector<QString> texts = dialogs.MessageTexts();
        for (std::size_t i = messagesBefore; i < texts.size(); ++i) {
            out += " [" + texts[i].toStdString() + "]";
        }
        return out;
    }

    // Note-ons sent in this run.
    int NotesSounded() const {
        int notes = 0;
        const auto& messages = port.Messages();
        for (std::size_t i = portMessagesBefore; i < messages.size(); ++i) {
            notes += (messages[i].status & 0xF0) == 0x90 && messages[i].data2 > 0 ? 1 : 0;
        }
        return notes;
    }

    bool Place(Stand stand, const QString& path, const QByteArray& good, qint64 cap) {
        switch (stand) {
            case Stand::Missing:
                return true;
            case Stand::Regular:
                return test::WriteFileBytes(path, good);
            case Stand::Folder:
                return QDir().mkpath(path);
            case Stand::Socket:
                return MakeSocket(path);
            case Stand::NamedPipe:
                return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
            case Stand::LinkToDevZero:
                return QFile::link(QStringLiteral("/dev/zero"), path);
            case Stand::OverTheCap: {
                // Sparse: the bytes the reader would take, then nothing.
                QFile file(path);
                return file.open(QIODevice::WriteOnly) && file.write(good) == good.size() && file.resize(cap + 1);
            }
        }
        return false;
    }

    void Clear(const QString& path) {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink()) {
            QDir(path).removeRecursively();
        } else {
            QFile::remove(path);
        }
    }

    // The program as one run left it goes, so that the next starts afresh.
    void EndProgram() {
        wiring.reset();
        app.reset();
    }

    test::FakeFonts fakeFonts;
    std::size_t messagesBefore = 0;
    std::size_t portMessagesBefore = 0;
};

QByteArray BuildFile(const QString& name) {
    return test::ReadFileBytes(QStringLiteral(NUVELO_BUILD_APP_FOLDER "/") + name);
}

QByteArray JpegPicture() {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

std::string Shown(bool shown) { return shown ? "shown" : "not shown"; }

using T = UnusualFilesReadTest;

const ReaderRow kReaders[] = {
    {"RecentListOnOpen", [](T& t) { return t.WorkPath(RecentFilesFileName); }, nullptr, RecentListMaxBytes,
     [](T& t) {
         Application& a = t.StartedAndOpened(test::FixturePath("score_two_notes.zel"));
         return "opened " + QFileInfo(a.Document.ScoreFileName).fileName().toStdString() + t.Messages();
     }},
    {"RecentListOnShiftClick", [](T& t) { return t.WorkPath(RecentFilesFileName); },
     [](T&) { return QByteArray("/scores/a.zel\r\n--Back--\r\n"); }, RecentListMaxBytes,
     [](T& t) {
         Application& a = t.Started();
         a.Commands.OpenMouseDown(1, 1);
         QListWidget* list = a.Form().RecentList;
         return "list " + Shown(!list->isHidden()) + " with " + std::to_string(list->count()) + " entries" +
                t.Messages();
     }},
    {"PasteBufferOnCtrlV", [](T& t) { return t.WorkPath(PasteFileName); },
     [](T&) { return QByteArray(" 1 \r\n\"14  8\"\r\n"); }, 4 * 1024 * 1024,
     [](T& t) {
         Application& a = t.OpenedInEditMode();
         a.SystemClipboard().SetText(QString::fromLatin1(PasteMarker));
         const int lines = a.Document.ScoreLineCount;
         PasteKey(a.ClipboardKeys());
         return std::to_string(a.Document.ScoreLineCount - lines) + " lines pasted, the clipboard holding '" +
                a.SystemClipboard().Text().toStdString() + "'" + t.Messages();
     }},
    // The undo file is written before it is read: whatever the write made of
    // it, undo brings back the score before the change or leaves it as it is.
    {"UndoFileOnCtrlZ", [](T& t) { return t.WorkPath(UndoFileName); }, nullptr, 0,
     [](T& t) {
         Application& a = t.OpenedInEditMode();
         ScoreDocument& doc = a.Document;
         // An undone line comes back padded to its record.
         const auto lines = [&doc] {
             std::vector<QByteArray> out;
             for (int i = 1; i <= doc.ScoreLineCount; ++i) {
                 out.push_back(doc.ScoreLines[i].trimmed());
             }
             return out;
         };
         const std::vector<QByteArray> before = lines();
         doc.ScoreLines[++doc.ScoreLineCount] = "24  8";
         a.Undo.SaveUndoSnapshot(doc);
         const std::vector<QByteArray> after = lines();
         UndoKey(a.ClipboardKeys());
         const std::vector<QByteArray> now = lines();
         return std::string(now == before || now == after ? "the score as it was or as changed" : "lines of neither");
     }},
    {"FoundNotesPlayed", [](T& t) { return t.WorkPath(NoteFileName); },
     [](T&) { return QByteArray("0,100,440,69\r\n100,200,494,71\r\n"); }, MaxAnalysisFileBytes,
     [](T& t) {
         FMeter& m = t.ShownMeter();
         EXPECT_TRUE(test::WriteFileBytes(t.WorkPath(SegmentFileName), kSegments));
         m.State.BitRate = 11025;
         m.PlayNoteCmd->click();
         return std::to_string(t.NotesSounded()) + " notes, " + std::to_string(m.PrintedLines.size()) +
                " lines printed, play " + (m.PlayNoteCmd->isEnabled() ? "enabled" : "disabled") + t.Messages();
     }},
    {"FoundNotesInTheWaveView", [](T& t) { return t.WorkPath(NoteFileName); },
     [](T&) { return QByteArray("0,100,440,69\r\n100,200,494,71\r\n"); }, MaxAnalysisFileBytes,
     [](T& t) {
         FMeter& m = t.ShownMeter();
         const QString wave = t.TempPath("take.wav");
         EXPECT_TRUE(test::WriteU8Wave(wave, QByteArray(4000, char(128))));
         EXPECT_TRUE(test::WriteFileBytes(t.WorkPath(CycleFileName), "0,1,2,3,4,5,6,7,8,9\r\n"));
         EXPECT_TRUE(test::WriteFileBytes(t.WorkPath(SegmentFileName), kSegments));
         m.TextWaveFile->setText(wave);
         m.ViewWave();
         int notes = 0;
         for (const WavePrimitive& item : m.P->Drawing().Items) {
             notes += item.Ink == WaveInk::Green ? 1 : 0;
         }
         return std::to_string(m.P->Drawing().Items.size()) + " items, " + std::to_string(notes) + " of notes" +
                t.Messages();
     }},
    {"SegmentsInserted", [](T& t) { return t.WorkPath(SegmentFileName); }, [](T&) { return kSegments; },
     MaxAnalysisFileBytes, [](T& t) { return t.InsertFoundNotesBeside(NoteFileName); }},
    {"FoundNotesInserted", [](T& t) { return t.WorkPath(NoteFileName); }, [](T&) { return kSegments; },
     MaxAnalysisFileBytes, [](T& t) { return t.InsertFoundNotesBeside(SegmentFileName); }},
    {"SegmentsMadeIntoAMidiFile", [](T& t) { return t.WorkPath(SegmentFileName); }, [](T&) { return kSegments; },
     MaxAnalysisFileBytes,
     [](T& t) {
         FMeter& m = t.ShownMeter();
         const QString midi = t.WorkPath(FoundNotesMidiFileName);
         QFile::remove(midi);
         m.State.BitRate = 11025;
         m.MidiCMD->click();
         return std::string(QFileInfo::exists(midi) ? "a MIDI file" : "no MIDI file") + t.Messages();
     }},
    {"ReferencePicture", [](T& t) { return t.TempPath("sheet.jpg"); }, [](T&) { return JpegPicture(); },
     64 * 1024 * 1024,
     [](T& t) {
         Application& a = t.Started();
         t.dialogs.QueueOpenFile(t.TempPath("sheet.jpg"));
         a.Form().CmdJpg->click();
         return "picture " + Shown(!a.Form().PicJpg->isHidden()) + ", remembered as '" +
                QFileInfo(t.wiring->Reference().ReferencePicturePath()).fileName().toStdString() + "'" + t.Messages();
     }},
    {"SpeedCalibration", [](T& t) { return t.AppDir() + "/" + CalibrationFileName; },
     [](T&) { return QByteArray("123456\r\n"); }, 0,
     [](T& t) {
         Application& a = t.BuiltInAppDir();
         const bool runs = RunStartup(a) == StartupOutcome::Running;
         return std::string(runs ? "runs" : "ends") + " with " + std::to_string(a.LoopCalibration) + t.Messages();
     }},
    {"MusicFont", [](T& t) { return t.AppDir() + "/" + MusicFontFileName; },
     [](T&) { return BuildFile(MusicFontFileName); }, 16 * 1024 * 1024,
     [](T& t) {
         FreshFonts fonts;
         Application& a = t.BuiltInAppDir(fonts);
         const bool runs = RunStartup(a) == StartupOutcome::Running;
         t.EndProgram();  // before the fonts go
         return std::string(runs ? "runs" : "ends") + t.Messages();
     }},
    {"MainWindowPicture", [](T& t) { return t.AppDir() + "/pictures/ImgLogo.png"; },
     [](T&) { return BuildFile("pictures/ImgLogo.png"); }, 4 * 1024 * 1024,
     [](T& t) {
         Application& a = t.BuiltInAppDir();
         return "logo " + Shown(!a.Form().ImgLogo->pixmap().isNull()) + t.Messages();
     }},
    {"TranscriptionWindowPicture", [](T& t) { return t.AppDir() + "/pictures/CmdReady.png"; },
     [](T&) { return BuildFile("pictures/CmdReady.png"); }, 4 * 1024 * 1024,
     [](T& t) {
         // The transcription window finds its pictures in the program's folder.
         const bool wasSet = qEnvironmentVariableIsSet("NUVELO_APP_DIR");
         const QByteArray appDir = qgetenv("NUVELO_APP_DIR");
         qputenv("NUVELO_APP_DIR", QFile::encodeName(t.AppDir()));
         Application& a = t.BuiltInAppDir();
         if (wasSet) {
             qputenv("NUVELO_APP_DIR", appDir);
         } else {
             qunsetenv("NUVELO_APP_DIR");
         }
         return "button picture " + Shown(!a.FMeterWindow().CmdReady->icon().isNull()) + t.Messages();
     }},
};

TEST_P(UnusualFilesReadTest, SomethingElseInPlaceOfTheFileIsAMissingFileAndNothingWaits) {
    const ReaderRow& row = GetParam();
    const QString path = row.file(*this);
    const QByteArray good = row.good ? row.good(*this) : QByteArray();
    std::string missing;
    // A reader that waited on the pipe would read the device for good: the
    // rows after a late one are left out.
    for (const Stand stand : {Stand::Missing, Stand::Regular, Stand::Folder, Stand::Socket, Stand::NamedPipe,
                              Stand::LinkToDevZero, Stand::OverTheCap}) {
        if ((stand == Stand::Regular && !row.good) || (stand == Stand::OverTheCap && row.cap == 0)) {
            continue;
        }
        SCOPED_TRACE(StandName(stand));
        Clear(path);
        ASSERT_TRUE(Place(stand, path, good, row.cap));
        messagesBefore = dialogs.MessageTexts().size();
        portMessagesBefore = port.Messages().size();
        std::string outcome;
        const bool inTime = test::EndsWithin(std::chrono::seconds(10), path, [&] {
            outcome = row.run(*this);
            EndProgram();
        });
        if (stand == Stand::Missing) {
            missing = outcome;
        } else if (stand == Stand::Regular) {
            EXPECT_NE(outcome, missing) << "the row does not reach the reader";
        } else {
            EXPECT_EQ(outcome, missing);
        }
        if (!inTime) {
            ADD_FAILURE() << "the reader waited";
            break;
        }
    }
    Clear(path);
}

INSTANTIATE_TEST_SUITE_P(Readers, UnusualFilesReadTest, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nuvelo
