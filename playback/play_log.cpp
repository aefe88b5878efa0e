#include "playback/play_log.h"

#include <cmath>

#include "platform/paths.h"
#include "platform/regular_write.h"

namespace nuvelo {

void PlayLog::Open(const QString& path) {
    Close();
    // Only a regular file: a named pipe in its place would hold the playback
    // until someone read it.
    failed_ = !OpenRegularFileForWriting(file_, path, QIODevice::WriteOnly | QIODevice::Truncate);
    on_ = true;
}

void PlayLog::Open() { Open(WorkFile(QString::fromLatin1(PlayLogFileName))); }

void PlayLog::Close() {
    if (file_.isOpen()) {
        file_.close();
    }
    on_ = false;
    failed_ = false;
}

void PlayLog::WriteRecord(double deltaSeconds, int key, int channel, int velocity) {
    if (!on_ || failed_) {
        return;
    }
    const QByteArray line = FormatRecord(deltaSeconds, key, channel, velocity);
    // Flushed per record so that a playback that ends abnormally still leaves
    // what it played.
    if (file_.write(line) != line.size() || !file_.flush()) {
        failed_ = true;
    }
}

QByteArray PlayLog::FormatSeconds(double seconds) {
    if (!std::isfinite(seconds)) {
        return "0";
    }
    QByteArray text = QByteArray::number(seconds, 'f', 6);
    if (text.contains('.')) {
        while (text.endsWith('0')) {
            text.chop(1);
        }
        if (text.endsWith('.')) {
            text.chop(1);
        }
    }
    if (text == "-0") {
        text = "0";
    }
    return text;
}

QByteArray PlayLog::FormatRecord(double deltaSeconds, int key, int channel, int velocity) {
    return FormatSeconds(deltaSeconds) + ',' + QByteArray::number(key) + ',' + QByteArray::number(channel) +
           ',' + QByteArray::number(velocity) + "\r\n";
}

}  // namespace nuvelo
