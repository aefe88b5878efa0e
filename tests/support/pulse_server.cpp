/*
 * Runs a private PulseAudio server as a child process and checks it before a test uses it. The
 * constructor checks for the tools, makes the temporary folder, writes a startup script, starts
 * pulseaudio with an environment confined to that folder, polls with pactl until it answers, then
 * checks the requested sources and default source; any failure sets error_ and ends the server. A
 * capture is a second child process running parec, and Hold and Release stop and continue the
 * server with signals.
 */
#include "support/pulse_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>

namespace nuvelo::test {

namespace {

// kStartMs bounds each wait for a start, a first answer or first samples; kStopMs bounds each wait
// after a SIGTERM or SIGKILL.
constexpr int kStartMs = 10000;
constexpr int kStopMs = 5000;

// Ends a process that may not end by itself: SIGTERM, then SIGKILL.
void EndProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    // If SIGTERM has not ended it within kStopMs it is killed; the second wait's result is not
    // checked.
    if (!process.waitForFinished(kStopMs)) {
        process.kill();
        process.waitForFinished(kStopMs);
    }
}

}  // namespace

QString PulseServer::Missing() {
    // Reports the first missing program in this order; the result is empty only when all three are
    // found.
    for (const char* program : {"pulseaudio", "pactl", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            return QStringLiteral("%1 is not installed (packages pulseaudio and pulseaudio-utils; tools/setup.sh "
                                  "installs them)")
                .arg(QString::fromLatin1(program));
        }
    }
    return {};
}

PulseServer::PulseServer(const std::vector<SineSource>& sources, const QString& defaultSource)
    : folder_(QDir::tempPath() + "/nuvelo-pulse-XXXXXX") {
    error_ = Missing();
    if (!error_.isEmpty()) {
        return;
    }
    if (!folder_.isValid() || !QDir(folder_.path()).mkpath("home") || !QDir(folder_.path()).mkpath("runtime") ||
        !QDir(folder_.path()).mkpath("state")) {
        error_ = QStringLiteral("no temporary folder for the server");
        return;
    }
    // A Unix socket path must fit in sockaddr_un's sun_path, so a long temporary path is refused
    // here, before the server's socket module would fail on it.
    if (QFile::encodeName(Path("native")).size() >= 100) {
        error_ = QStringLiteral("the temporary folder's path is too long for a socket: ") + folder_.path();
        return;
    }
    // Anonymous authentication lets clients connect over the socket without the server's cookie;
    // the null sink becomes the default output.
    QString script = QStringLiteral(
                         "load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                         "load-module module-null-sink sink_name=%2\n"
                         "set-default-sink %2\n")
                         .arg(Path("native"), QString::fromLatin1(SinkName));
    for (const SineSource& source : sources) {
        script += QStringLiteral("load-module module-sine-source source_name=%1 frequency=%2\n")
                      .arg(source.name)
                      .arg(source.hertz);
    }
    if (!defaultSource.isEmpty()) {
        script += QStringLiteral("set-default-source %1\n").arg(defaultSource);
    }
    QFile scriptFile(Path("server.pa"));
    if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write(script.toUtf8()) < 0) {
        error_ = QStringLiteral("cannot write the server's script");
        return;
    }
    scriptFile.close();

    // Everything the server keeps lives in its folder; it finds no display
    // and no session bus, so it starts no helper that would outlive it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The PULSE_ variables are dropped as well, so nothing set up for the user's own server
    // reaches this one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "PULSE_SERVER", "PULSE_COOKIE", "PULSE_CONFIG_PATH"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert("HOME", Path("home"));
    environment.insert("XDG_CONFIG_HOME", Path("home/.config"));
    environment.insert("XDG_RUNTIME_DIR", Path("runtime"));
    environment.insert("PULSE_RUNTIME_PATH", Path("runtime"));
    environment.insert("PULSE_STATE_PATH", Path("state"));
    // A bus socket that does not exist, so any attempt to reach a session bus fails.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + Path("no-bus"));
    server_.setProcessEnvironment(environment);
    server_.setWorkingDirectory(folder_.path());
    server_.setStandardOutputFile(QProcess::nullDevice());
    // The server's log goes to a file in the folder, which LogTail reads back for error messages.
    server_.setStandardErrorFile(Path("server.log"));
    // A server of this user, also as root (CI), where it only warns.
    server_.start(QStringLiteral("pulseaudio"),
                  {"-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1", "--use-pid-file=no",
                   "--disallow-exit", "--realtime=no", "--high-priority=no", "--log-target=stderr",
                   "--file=" + Path("server.pa")});
    // This only means the process was launched; answering is checked next.
    if (!server_.waitForStarted(kStartMs)) {
        error_ = QStringLiteral("pulseaudio did not start: ") + server_.errorString();
        return;
    }
    // On failure WaitUntilAnswering has already set error_.
    if (WaitUntilAnswering()) {
        CheckSetUp(sources, defaultSource);
    }
}

// A stopped process does not act on SIGTERM until continued, so a held server is released first;
// otherwise EndProcess would wait out kStopMs and then kill it.
PulseServer::~PulseServer() {
    if (held_) {
        Release();
    }
    if (capture_) {
        StopCapture();
    }
    EndProcess(server_);
}

bool PulseServer::WaitUntilAnswering() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kStartMs) {
        if (Pactl({"info"}, nullptr, 2000)) {
            return true;
        }
        // Waiting up to 50 ms for an exit paces the loop and notices a server that died; a server
        // that exits at once is seen within about 50 ms.
        if (server_.waitForFinished(50)) {
            error_ = QStringLiteral("pulseaudio ended at its start:\n") + LogTail();
            return false;
        }
    }
    error_ = QStringLiteral("pulseaudio did not answer within %1 ms:\n").arg(kStartMs) + LogTail();
    EndProcess(server_);
    return false;
}

bool PulseServer::CheckSetUp(const std::vector<SineSource>& sources, const QString& defaultSource) {
    // The server goes on past a line of its script that fails; a test must
    // not run on a server without the sources it asked for.
    QString list;
    QString chosen;
    // After this error the checks below still run, but each is guarded so the first error is kept.
    if (!Pactl({"list", "short", "sources"}, &list) || !Pactl({"get-default-source"}, &chosen)) {
        error_ = QStringLiteral("pulseaudio does not list its sources:\n") + LogTail();
    }
    QStringList names;
    // Each line of "list short sources" is tab-separated with the name in the second field; a
    // trailing empty line adds an empty name, which no requested source matches.
    for (const QString& line : list.split('\n')) {
        names.append(line.section('\t', 1, 1));
    }
    for (const SineSource& source : sources) {
        if (error_.isEmpty() && !names.contains(source.name)) {
            error_ = QStringLiteral("pulseaudio has no source %1:\n").arg(source.name) + LogTail();
        }
    }
    // The output ends with a newline, hence the trims.
    if (error_.isEmpty() && !defaultSource.isEmpty() && chosen.trimmed() != defaultSource) {
        error_ = QStringLiteral("pulseaudio's default source is %1, not %2:\n").arg(chosen.trimmed(), defaultSource) +
                 LogTail();
    }
    // Any error ends the server, so Ok() is false and no process is left running.
    if (!error_.isEmpty()) {
        EndProcess(server_);
        return false;
    }
    return true;
}

// Only the last 2000 bytes, so errors stay short; empty when the log cannot be opened.
QString PulseServer::LogTail() const {
    QFile log(Path("server.log"));
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray text = log.readAll();
    return QString::fromLocal8Bit(text.right(2000));
}

QString PulseServer::ServerString() const { return "unix:" + Path("native"); }

QProcessEnvironment PulseServer::ClientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PULSE_SERVER", ServerString());
    environment.insert("PULSE_COOKIE", Path("home/client-cookie"));
    return environment;
}

void PulseServer::UseInThisProcess() const {
    qputenv("PULSE_SERVER", ServerString().toLocal8Bit());
    qputenv("PULSE_COOKIE", Path("home/client-cookie").toLocal8Bit());
}

// Standard error is discarded; on a timeout pactl is killed and the output left untouched.
bool PulseServer::Pactl(const QStringList& arguments, QString* output, int timeoutMs) const {
    QProcess pactl;
    pactl.setProcessEnvironment(ClientEnvironment());
    pactl.setStandardErrorFile(QProcess::nullDevice());
    pactl.start(QStringLiteral("pactl"), arguments);
    if (!pactl.waitForFinished(timeoutMs)) {
        pactl.kill();
        pactl.waitForFinished(kStopMs);
        return false;
    }
    if (output != nullptr) {
        *output = QString::fromLocal8Bit(pactl.readAllStandardOutput());
    }
    // The output is filled even when pactl fails; success needs a normal exit with code 0.
    return pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

bool PulseServer::Hold() {
    // Refused when already held, when the server is not running, or when the signal fails.
    if (held_ || server_.state() != QProcess::Running || ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP) != 0) {
        return false;
    }
    held_ = true;
    return true;
}

bool PulseServer::Release() {
    if (!held_ || ::kill(static_cast<pid_t>(server_.processId()), SIGCONT) != 0) {
        return false;
    }
    held_ = false;
    return true;
}

bool PulseServer::StartCapture(const QString& wavPath, const QString& source) {
    // Only one capture at a time, and only on a server that passed its checks.
    if (!Ok() || capture_) {
        return false;
    }
    // Removing an old file makes the first size seen below come from this parec: with a 44-byte
    // WAV header, the loop returns once the file exceeds 44 bytes.
    QFile::remove(wavPath);
    capture_ = std::make_unique<QProcess>();
    capture_->setProcessEnvironment(ClientEnvironment());
    capture_->setStandardOutputFile(QProcess::nullDevice());
    capture_->setStandardErrorFile(Path("capture.log"));
    capture_->start(QStringLiteral("parec"),
                    {"--device=" + source, "--latency-msec=20", "--file-format=wav", wavPath});
    if (!capture_->waitForStarted(kStartMs)) {
        capture_.reset();
        return false;
    }
    // parec writes the header when it opens the file and the samples as they
    // come; a monitor may take up to a second to deliver its first ones.
    QElapsedTimer waited;
    waited.start();
    qint64 header = 0;
    while (waited.elapsed() < kStartMs) {
        const qint64 size = QFileInfo(wavPath).size();
        if (header == 0) {
            header = size;
        } else if (size > header) {
            return true;
        }
        // A 5 ms wait paces the polling and notices parec ending early, which counts as a failure.
        if (capture_->waitForFinished(5)) {
            break;
        }
    }
    StopCapture();
    return false;
}

bool PulseServer::StopCapture() {
    if (!capture_) {
        return false;
    }
    // SIGTERM ends parec as Ctrl+C does: it completes the file's header.
    EndProcess(*capture_);
    // A parec that had to be killed leaves a crash exit, so this reports false.
    const bool ok = capture_->exitStatus() == QProcess::NormalExit && capture_->exitCode() == 0;
    capture_.reset();
    return ok;
}

}  // namespace nuvelo::test
