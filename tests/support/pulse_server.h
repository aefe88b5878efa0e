#pragma once
// A PulseAudio server of the test's own: no other client, its own socket,
// runtime, state and home folders in a temporary folder, an output that plays
// into nothing (a null sink, whose monitor can be recorded) and, on request,
// sine-wave microphones. Sound tests run the program's real sound devices
// against it and record what reached the output.
//
//   if (const QString why = test::PulseServer::Missing(); !why.isEmpty()) {
//       GTEST_SKIP() << why.toStdString();
//   }
//   test::PulseServer server({{"mic1", 440}, {"mic2", 660}}, "mic2");
//   ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
//   server.UseInThisProcess();  // before Qt's sound devices are first used
//   server.StartCapture(path);  // what the output plays, into a WAV file
//   ...
//   server.StopCapture();
//
// Qt's sound devices connect to a server once per process, at their first use,
// and stay with it: a test that plays or records through Qt calls
// UseInThisProcess() before that and keeps one server for the process (ctest
// runs each test in a process of its own).
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace nuvelo::test {

class PulseServer {
public:
    // A microphone that hears a steady sine tone. It hands out its sound in
    // blocks of up to two seconds to a client that asks for no particular
    // latency, as Qt's recorder does: a recording from it needs 2.5 s or more.
    struct SineSource {
        QString name;  // the source's name, which Qt gives as its QAudioDevice::id()
        int hertz;
    };

    // The null sink, the server's default output; its monitor, the source
    // that StartCapture records by default, is "<SinkName>.monitor".
    static constexpr const char* SinkName = "nullsink";

    // Why no server can run here (a program missing, with the packages to
    // install), or empty.
    static QString Missing();

    // Starts the server and waits until it answers. `defaultSource` becomes
    // the default input (empty: the server's own choice).
    explicit PulseServer(const std::vector<SineSource>& sources = {}, const QString& defaultSource = {});
    // Releases a held server, ends a capture, stops the server and removes its
    // folder.
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Up and answering; else Error() says why, with the end of the server's log.
    bool Ok() const { return error_.isEmpty(); }
    QString Error() const { return error_; }

    // The PULSE_SERVER value that reaches this server: "unix:<socket>".
    QString ServerString() const;
    // The environment of a client of this server: PULSE_SERVER, and PULSE_COOKIE
    // pointing into the server's folder, so that no client writes a cookie into
    // the user's home.
    QProcessEnvironment ClientEnvironment() const;
    // Sets both in this process's environment, for libpulse and Qt's sound
    // devices. They stay set after the server has gone, so that nothing here
    // reconnects to another server.
    void UseInThisProcess() const;
    // The server's process, to measure what it costs.
    qint64 Pid() const { return server_.processId(); }

    // Runs pactl against this server; false when it fails or takes longer than
    // timeoutMs. `output` receives its standard output.
    bool Pactl(const QStringList& arguments, QString* output = nullptr, int timeoutMs = 5000) const;
    bool SetDefaultSource(const QString& name) const { return Pactl({"set-default-source", name}); }

    // Stops the server's process (SIGSTOP), as a server that has hung does: its
    // clients' requests go unanswered until Release() (SIGCONT).
    bool Hold();
    bool Release();

    // Records a source (by default the null sink's monitor: what the server
    // plays) into a WAV file, in the source's own format, 20 ms of latency.
    // Returns once the recording's first samples have reached the file.
    bool StartCapture(const QString& wavPath, const QString& source = QString::fromLatin1(SinkName) + ".monitor");
    // Ends the capture and completes the file.
    bool StopCapture();

private:
    QString Path(const QString& name) const { return folder_.path() + "/" + name; }
    QString LogTail() const;
    bool WaitUntilAnswering();
    bool CheckSetUp(const std::vector<SineSource>& sources, const QString& defaultSource);

    QTemporaryDir folder_;
    QProcess server_;
    std::unique_ptr<QProcess> capture_;
    QString captureFile_;
    bool held_ = false;
    QString error_;
};

}  // namespace nuvelo::test
