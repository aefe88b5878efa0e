// Every writer of the program's files, given a target that is no regular
// file: a named pipe (with and without a reader), a device node (itself or
// behind a link) and a socket. Each answers at once, says so as its own
// failure path says, and leaves the target as it was: still a pipe, a device
// or a socket, nothing written into it and nothing left beside it. A regular
// file and a link to one are written as before, the link kept.
#include <QDir>
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/recent_files.h"
#include "edit/paste_buffer.h"
#include "picture/picture_painter.h"
#include "picture/picture_text.h"
#include "picture/score_picture.h"
#include "platform/clipboard.h"
#include "platform/midi_out_recording.h"
#include "playback/play_log.h"
#include "score/score_document.h"
#include "score/score_file.h"
#include "score/undo_file.h"
#include "support/qt_app.h"
#include "support/test_env.h"
#include "support/unusual_files.h"
#include "transcribe/recording.h"
#include "transcribe/wave_copy.h"
#include "transcribe/wave_maker.h"

namespace nuvelo {
namespace {

using test::Samples;

// Kinds of entry laid down at the writer's target. Only the first two count as writable, as
// IsWritable decides.
enum class Target {
    RegularFile,
    LinkToRegularFile,
    PipeNobodyReads,
    PipeSomeoneReads,
    DeviceNode,
    LinkToDeviceNode,
    Socket,
};

// Gives each enumerator's own spelling. The spelling appears in printed parameters and in the
// generated test names, so it must keep to letters, digits and underscores.
const char* TargetName(Target target) {
    switch (target) {
        case Target::RegularFile: return "RegularFile";
        case Target::LinkToRegularFile: return "LinkToRegularFile";
        case Target::PipeNobodyReads: return "PipeNobodyReads";
        case Target::PipeSomeoneReads: return "PipeSomeoneReads";
        case Target::DeviceNode: return "DeviceNode";
        case Target::LinkToDeviceNode: return "LinkToDeviceNode";
        case Target::Socket: return "Socket";
    }
    return "";
}

bool IsWritable(Target target) { return target == Target::RegularFile || target == Target::LinkToRegularFile; }

// Booleans print as "1" or "0", so a writer's whole report can be compared as a single string.
std::string Flag(bool value) { return value ? "1" : "0"; }

// Joins every message shown so far as " [text]", in the order shown. The result is empty when
// there were none, which is why the expected strings carry no brackets on success.
std::string Messages(const ScriptedDialogs& dialogs) {
    std::string out;
    for (const QString& text : dialogs.MessageTexts()) {
        out += " [" + text.toStdString() + "]";
    }
    return out;
}

// The type bits of the entry at `path` itself, 0 when there is none.
mode_t EntryType(const QString& path) {
    struct stat info {};
    // lstat looks at the entry itself: a link reports S_IFLNK, not its destination's type. That
    // lets the test notice a link replaced by a plain file, and a removed entry reads as 0.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// Each writer gets a folder of its own, a modified twelve-line score named song.zel in that
// folder, and a clipboard already holding other text.
class UnusualWritesTest : public test::PlatformTest {
public:
    using PlatformTest::dialogs;

    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Dir("")));
        // Score lines are indexed from 1 to ScoreLineCount.
        for (int i = 1; i <= 12; ++i) {
            doc.ScoreLines[i] = "13  8    line " + QByteArray::number(i);
        }
        doc.ScoreLineCount = 12;
        doc.Description = "Song";
        // The saved name is not the target, so a failed save that keeps the old name shows up in
        // the expected report.
        doc.ScoreFileName = Dir("song.zel");
        doc.ScoreModified = true;
        // A failed copy must leave this text, which differs from PasteMarker.
        clipboard.SetText("copied elsewhere");
    }

    void TearDown() override {
        // Only PipeSomeoneReads opens a reader descriptor.
        if (reader_ >= 0) {
            ::close(reader_);
        }
        PlatformTest::TearDown();
    }

    QString Dir(const QString& name) const { return TempPath("files/" + name); }

    // Lays down `target` as "target" in the folder; `node` is the entry
    // behind it (the target itself unless it is a link).
    void Make(Target target) {
        path = Dir("target");
        node = path;
        const QByteArray name = QFile::encodeName(path);
        switch (target) {
            case Target::RegularFile:
                ASSERT_TRUE(test::WriteFileBytes(path, OldBytes));
                break;
            case Target::LinkToRegularFile:
                // The link is made relative; it lives in the same folder, so "old.bytes" resolves
                // there.
                node = Dir("old.bytes");
                ASSERT_TRUE(test::WriteFileBytes(node, OldBytes));
                ASSERT_TRUE(QFile::link("old.bytes", path));
                break;
            case Target::PipeNobodyReads:
            case Target::PipeSomeoneReads:
                ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
                // Only pipe targets replace the nonexistent default path held for the watchdog.
                pipe = path;
                if (target == Target::PipeSomeoneReads) {
                    // O_NONBLOCK lets this open return without a writer present. While this read
                    // end stays open, a writer's open for writing on the pipe does not block.
                    reader_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                    ASSERT_GE(reader_, 0);
                }
                break;
            case Target::DeviceNode:
            case Target::LinkToDeviceNode:
                // A node of its own for the zero device: should a writer
                // replace it, nothing of the system's is lost.
                node = Dir("zero");
                if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, ::makedev(1, 5)) != 0) {
                    // GTEST_SKIP returns from Make only. The test checks IsSkipped itself
                    // afterwards.
                    GTEST_SKIP() << "this user cannot make a device node: " << std::strerror(errno);
                }
                if (target == Target::LinkToDeviceNode) {
                    ASSERT_TRUE(QFile::link("zero", path));
                } else {
                    // For DeviceNode the writer is handed the node itself, so path and node name
                    // the same entry.
                    path = node;
                }
                break;
            case Target::Socket: {
                const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                ASSERT_GE(s, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                // The name must fit with room for a terminating zero, which the zero-initialised
                // address supplies.
                ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
                std::copy(name.begin(), name.end(), address.sun_path);
                const int bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
                ::close(s);
                ASSERT_EQ(bound, 0) << std::strerror(errno);
                break;
            }
        }
    }

    // What reached a reader of the pipe; empty for any other target.
    QByteArray ReadByTheReader() const {
        QByteArray got;
        char buffer[4096];
        // The descriptor is non-blocking, so the loop stops at 0 (no writer left) or at -1
        // (nothing more now). With no reader the result is empty.
        for (ssize_t n; reader_ >= 0 && (n = ::read(reader_, buffer, sizeof buffer)) > 0;) {
            got.append(buffer, n);
        }
        return got;
    }

    // The content before the write. A writable target must hold something else afterwards.
    static inline const QByteArray OldBytes = "old bytes";

    QString path;   // what the writer is given
    QString node;   // the entry behind it
    QString pipe = Dir("no pipe");  // for EndsWithin's watchdog
    ScoreDocument doc;
    MemoryClipboard clipboard;
    FakeClock midiClock;

private:
    int reader_ = -1;
};

// One writer under test: its report string, and the report expected when the target can or cannot
// be written.
struct Writer {
    const char* name;
    // Writes to the fixture's target and tells what it reported and left set.
    std::function<std::string(UnusualWritesTest&)> write;
    // The same when the target can be written, and when it cannot.
    std::function<std::string(UnusualWritesTest&, bool written)> expected;
};

const Writer Writers[] = {
    {"score save",
     [](UnusualWritesTest& w) {
         const ScoreSave save = SaveScoreFile(w.doc, w.path);
         return "saved " + Flag(save.Ok) + " [" + save.Message.toStdString() + "] modified " +
                Flag(w.doc.ScoreModified) + " name " + w.doc.ScoreFileName.toStdString();
     },
     [](UnusualWritesTest& w, bool written) {
         const std::string path = w.path.toStdString();
         // On success the document takes the target's name and is no longer modified. On failure
         // the message names the target, while the old name and the modified flag stay.
         return written ? "saved 1 [] modified 0 name " + path
                        : "saved 0 [Can't save File\n" + path + "] modified 1 name " + w.Dir("song.zel").toStdString();
     }},
    {"recent list",
     [](UnusualWritesTest& w) {
         return "written " + Flag(WriteRecentFiles(w.path, {"/scores/a.zel", "/scores/b.zel", "--Back--"}));
     },
     [](UnusualWritesTest&, bool written) { return "written " + Flag(written); }},
    {"undo file laid down by New or Open",
     [](UnusualWritesTest& w) {
         // The queued Ok answers the failure message. A snapshot taken after Create shows whether
         // the undo file is usable at all.
         UndoFile undo(w.dialogs, w.path);
         w.dialogs.QueueMessage(MsgResult::Ok);
         const bool created = undo.Create(w.doc);
         return "created " + Flag(created) + Messages(w.dialogs) + " open " + Flag(undo.IsOpen()) + " snapshot " +
                Flag(undo.SaveUndoSnapshot(w.doc));
     },
     [](UnusualWritesTest&, bool written) {
         return written ? std::string("created 1 open 1 snapshot 1")
                        : std::string("created 0 [Can't write Undo File] open 0 snapshot 0");
     }},
    {"undo file emptied at exit",
     [](UnusualWritesTest& w) { return "emptied " + Flag(UndoFile(w.dialogs, w.path).EmptyAtExit()); },
     [](UnusualWritesTest&, bool written) { return "emptied " + Flag(written); }},
    {"paste buffer",
     [](UnusualWritesTest& w) {
         const bool copied = CopySelectionToPasteFile(w.doc, 4, 6, w.clipboard, w.path);
         return "copied " + Flag(copied) + " clipboard " + w.clipboard.Text().toStdString();
     },
     [](UnusualWritesTest&, bool written) {
         return "copied " + Flag(written) + " clipboard " + (written ? PasteMarker : "copied elsewhere");
     }},
    {"play log",
     [](UnusualWritesTest& w) {
         PlayLog log;
         log.Open(w.path);
         log.WriteRecord(0.5, 60, 0, 100);
         const bool on = log.PlayLogOn();
         log.Close();
         // The log stays on either way: a playback never stops for it.
         return "on " + Flag(on);
     },
     [](UnusualWritesTest&, bool) { return std::string("on 1"); }},
    {"found notes emptied for a new wave",
     [](UnusualWritesTest& w) { return "emptied " + Flag(EmptyFile(w.path)); },
     [](UnusualWritesTest&, bool written) { return "emptied " + Flag(written); }},
    {"copy of an opened wave",
     [](UnusualWritesTest& w) {
         // The source wave sits in the same folder and is removed again before the folder listing
         // is compared.
         const QString source = w.Dir("opened.wav");
         if (!test::WriteStereo16Wave(source, Samples({{0, 0.1}, {440, 0.3}}))) {
             return std::string("no source");
         }
         const bool copied = WriteAnalysisCopy(source, w.path) == AnalysisCopyResult::Copied;
         QFile::remove(source);
         return "copied " + Flag(copied);
     },
     [](UnusualWritesTest&, bool written) { return "copied " + Flag(written); }},
    {"MIDI message log",
     [](UnusualWritesTest& w) {
         RecordingMidiOut out(w.midiClock, w.path);
         const bool opened = out.Open();
         out.Send(0x90, 60, 100);
         out.Close();
         return "opened " + Flag(opened);
     },
     [](UnusualWritesTest&, bool written) { return "opened " + Flag(written); }},
    {"picture exported as PNG",
     [](UnusualWritesTest& w) {
         // Painting needs a Qt application. One line gives the picture something to export.
         test::EnsureQtApplication();
         FixedTextMetrics metrics;
         ScorePicture picture{metrics};
         picture.Line(0, 0, 1440, 720);
         return "exported " + Flag(ExportPng(picture, nullptr, w.path));
     },
     [](UnusualWritesTest&, bool written) { return "exported " + Flag(written); }},
};

// These overloads let gtest print parameters by name rather than as raw bytes.
void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }
void PrintTo(Target t, std::ostream* os) { *os << TargetName(t); }

// Each writer is crossed with each target kind.
class WriteTable : public UnusualWritesTest, public ::testing::WithParamInterface<std::tuple<Writer, Target>> {};

TEST_P(WriteTable, OnlyARegularFileIsWritten) {
    const auto& [writer, target] = GetParam();
    Make(target);
    // A failed assertion or a skip inside Make returns only from Make, so the test stops here.
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    // Types and the listing are taken before the write, so that the checks below compare against
    // them.
    const mode_t nodeType = EntryType(node);
    const mode_t pathType = EntryType(path);
    const QStringList before = QDir(Dir("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    std::string reported;
    EXPECT_TRUE(test::EndsWithin(std::chrono::seconds(3), pipe, [&] { reported = writer.write(*this); }))
        << "the writer waited on the target";

    // The expected report is chosen by whether the target kind is writable.
    EXPECT_EQ(reported, writer.expected(*this, IsWritable(target)));
    // The target is what it was: the same kind of entry, a link still a link
    // to it, and nothing left beside it.
    EXPECT_EQ(EntryType(node), nodeType);
    EXPECT_EQ(EntryType(path), pathType);
    // A temporary or backup entry left beside the target would show up as an extra name here.
    EXPECT_EQ(QDir(Dir("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
    if (IsWritable(target)) {
        // For a link, node is old.bytes, so this checks that the write went through the link.
        EXPECT_NE(test::ReadFileBytes(node), OldBytes) << "the file behind the target was not written";
    } else {
        // For a target other than a pipe there is no reader, and this check holds trivially.
        EXPECT_EQ(ReadByTheReader(), QByteArray()) << "bytes went down the pipe";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, WriteTable,
    ::testing::Combine(::testing::ValuesIn(Writers),
                       ::testing::Values(Target::RegularFile, Target::LinkToRegularFile, Target::PipeNobodyReads,
                                         Target::PipeSomeoneReads, Target::DeviceNode, Target::LinkToDeviceNode,
                                         Target::Socket)),
    [](const ::testing::TestParamInfo<std::tuple<Writer, Target>>& info) {
        // Characters other than letters and digits become '_', and the target's name is appended.
        // For example, "score save" with RegularFile gives "score_save_RegularFile".
        std::string name;
        for (const char* p = std::get<0>(info.param).name; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name + "_" + TargetName(std::get<1>(info.param));
    });

}  // namespace
}  // namespace nuvelo
