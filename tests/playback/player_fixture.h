#pragma once
#include <QByteArray>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "score/edit_state.h"
#include "playback/instrument_table.h"
#include "playback/score_player.h"
#include "picture/drawing_state.h"
#include "picture/label_layer.h"
#include "picture/view_chrome.h"
#include "sound_fixture.h"

namespace nuvelo::test {

// A window as the player sees it: the raw-text box, and a picture whose top
// follows its scroll bar one twip per step.
class PlayerView final : public PlaybackView {
public:
    void SetLabelBorder(int index, int style) override { borders[index] = style; }
    void ShowLabel(int) override {}
    void FocusScorePicture() override { ++focusCount; }
    void ControlsChanged() override {}
    void ShowMainWindow() override { ++shownCount; }
    QByteArray RawTextBoxLine() const override { return rawText; }
    double PictureTop() const override { return -scroll.Value; }
    ScrollBarState PicScroll() const override { return scroll; }
    void SetPicScrollValue(int value) override {
        scroll.Value = value;
        scrollValues.push_back(value);
    }

    std::map<int, int> borders;
    int focusCount = 0;
    int shownCount = 0;
    QByteArray rawText;
    ScrollBarState scroll{0, 10000, 0, 100};
    std::vector<int> scrollValues;
};

// A note line: step, octave digit, duration in 32nds (columns 3-5), the
// accidental letter (column 6) and the annotation code (columns 8-9).
inline QByteArray NoteLine(int step, int octave, int duration, char accidental = ' ', const char* code = "  ") {
    QByteArray line = QByteArray::number(step) + QByteArray::number(octave);
    line += QByteArray::number(duration).rightJustified(3, ' ');
    line += accidental;
    line += ' ';
    line += code;
    return line;
}

// The sound test with what the player needs beside it: the edit state, the
// drawing state, the window's chrome and labels. The score is "Untitled" with
// no key signature, tempo 60, 4/4; the speed bar at 60, the volume bar at 30,
// picture 0 (Koto); the range bars 1 and 0 (no end); the state Play leaves
// before it calls the player.
class PlayerTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        FillProgramTable(state.Instruments);
        state.Instruments.InstrumentIndex = InstrumentPictureRow[0];
        host.SpeedBar = 60;
        host.VolumeBar = 30;
        chrome.VScrollStartMess.Value = 1;
        chrome.VScrollEndMess.Value = 0;
        score.ScoreFileName = "Untitled";
        SetHeader("       ", "TEMPO60", "RHYTM4/4");
        ReadyToPlay();
    }

    // What Play does before it calls the player.
    void ReadyToPlay() {
        state.Transport.IsPlaying = true;
        state.Transport.StopRequested = false;
        host.PlayEnabled = false;
        host.PauseEnabled = true;
        host.StopEnabled = true;
    }

    void SetHeader(const char* keyLine, const char* tempoLine, const char* rhythmLine) {
        score.ScoreLines[1] = LineBuf(keyLine);
        score.ScoreLines[2] = LineBuf(tempoLine);
        score.ScoreLines[3] = LineBuf(rhythmLine);
        if (score.ScoreLineCount < 3) {
            score.ScoreLineCount = 3;
        }
    }

    // Element lines from index 4 on, padded to 32 as a loaded score holds them.
    void SetElements(const std::vector<QByteArray>& lines) {
        int index = FirstElementIndex;
        for (const QByteArray& line : lines) {
            score.ScoreLines[index++] = LineBuf(line);
        }
        score.ScoreLineCount = index - 1;
    }

    void Play() { PlayScore(player); }

    // Note-ons of the sounding channels 2-4 and the count-in channel 6 as
    // "ms key/channel".
    std::vector<std::string> NoteOns() const {
        std::vector<std::string> out;
        for (const auto& m : port.Messages()) {
            if ((m.status & 0xF0) == 0x90 && m.data2 > 0) {
                out.push_back(std::to_string(std::llround(m.time * 1000.0)) + " " + std::to_string(m.data1) + "/" +
                              std::to_string(m.status & 0x0F));
            }
        }
        return out;
    }

    // Keys struck and not released by the end, as "key/channel".
    std::vector<std::string> HangingNotes() const {
        std::map<std::pair<int, int>, int> sounding;
        for (const auto& m : port.Messages()) {
            const int kind = m.status & 0xF0;
            const std::pair<int, int> note{m.data1, m.status & 0x0F};
            if (kind == 0x90 && m.data2 > 0) {
                sounding[note] = 1;
            } else if (kind == 0x80 || kind == 0x90) {
                sounding.erase(note);
            }
        }
        std::vector<std::string> out;
        for (const auto& [note, on] : sounding) {
            out.push_back(std::to_string(note.first) + "/" + std::to_string(note.second));
        }
        return out;
    }

    int CountBytes(const std::string& bytes) const {
        int n = 0;
        for (const auto& b : SentBytes()) {
            n += b == bytes;
        }
        return n;
    }

    // The transport as the closing steps leave it.
    void ExpectStopped() const {
        EXPECT_FALSE(state.Transport.IsPlaying);
        EXPECT_FALSE(state.Transport.IsPaused);
        EXPECT_FALSE(state.Transport.StopRequested);
        EXPECT_FALSE(state.Transport.PlayerActive);
        EXPECT_TRUE(host.PlayEnabled);
        EXPECT_FALSE(host.PauseEnabled);
        EXPECT_FALSE(host.StopEnabled);
        EXPECT_TRUE(host.PlayCmd.Enabled);
        EXPECT_FALSE(host.PauseCmd.Enabled);
        EXPECT_FALSE(host.StopCmd.Enabled);
        EXPECT_EQ(host.PlayCmd.Border, 0);
    }

    FixedTextMetrics metrics;
    LabelLayer labels{metrics};
    EditState edit;
    DrawingState drawing;
    ViewChrome chrome;
    PlayerContext player{ctx, edit, drawing, chrome, labels};
};

}  // namespace nuvelo::test
