#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

namespace nuvelo {

// The play log's file in the work folder.
inline constexpr char PlayLogFileName[] = "tmpmid.txt";

// The play log: one record per line, "delta,key,channel,velocity" with CR LF,
// two records (note-on, then note-off with velocity 0) per logged sound call.
// Nothing in the program reads it back. A file that cannot be written does not
// stop the playback: the log stays on and writes nothing more.
class PlayLog {
public:
    // Empties (or creates) the file and turns the log on.
    void Open(const QString& path);
    // The default: PlayLogFileName in the work folder.
    void Open();
    void Close();
    bool PlayLogOn() const { return on_; }

    // Ignored while the log is off or after a write failed.
    void WriteRecord(double deltaSeconds, int key, int channel, int velocity);

    // At most 6 decimals, trailing zeros and a trailing point dropped, a 0
    // before the point: 0.5, 1.5, 2, 0.
    static QByteArray FormatSeconds(double seconds);
    // One line, CR LF included.
    static QByteArray FormatRecord(double deltaSeconds, int key, int channel, int velocity);

private:
    QFile file_;
    bool on_ = false;
    bool failed_ = false;
};

}  // namespace nuvelo
