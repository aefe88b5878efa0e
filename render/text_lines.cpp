#include "render/text_lines.h"

#include "score/score_document.h"
#include "glyphs/glyph_output.h"
#include "platform/cp1256.h"
#include "playback/instrument_table.h"
#include "playback/playback_state.h"
#include "playback/sound_controls.h"
#include "picture/drawing_state.h"
#include "picture/render_context.h"
#include "picture/view_chrome.h"

namespace nuvelo {

namespace {

double ValueIn(const QByteArray& line, int first, int last) {
    return ReadLenientNumber(Columns(line, first, last));
}

// A margin command: a value in range is taken; one that reads 0 in its first
// three columns puts back the margin the view preparation starts from;
// anything else changes nothing.
void SetMargin(double& margin, const QByteArray& line, bool inRange, double value, double defaultValue) {
    if (inRange) {
        margin = value;
    } else if (ValueIn(line, 7, 9) == 0) {
        margin = defaultValue;
    }
}

void SetTextFont(RenderContext& rc, const QByteArray& line) {
    if (IsBlankLine(Columns(line, 7, 28))) {
        rc.Doc.TextFontName = rc.DefaultTextFont;
    } else {
        rc.Doc.TextFontName = DecodeCp1256(Columns(line, 7, 32).trimmed());
    }
    // The score's title is shown in the same font.
    rc.Chrome.TitleFontName = rc.Doc.TextFontName;
}

void SelectInstrument(RenderContext& rc, const QByteArray& line) {
    const std::optional<int> index = InstrumentLinePicture(line);
    if (!index || rc.Host == nullptr) {
        return;
    }
    // ".1" to ".4" are in range but round to picture −1: no picture.
    if (*index >= 0 && *index < static_cast<int>(InstrumentPictureRow.size())) {
        InsImage_Click(rc.Midi, rc.Playback.Instruments, *rc.Host, *index);
    }
}

void RunCommandKey(RenderContext& rc) {
    DrawingState& s = rc.State;
    const QByteArray& line = s.LineBuf;
    const QByteArray key = AsciiUpper(Columns(line, 3, 6));
    const QByteArray command = AsciiUpper(Columns(line, 1, 6));
    if (key == "TFS=") {
        const double v = ValueIn(line, 7, 10);
        if (v > 0 && v <= 2) {
            s.TextSizeFactor = v;
        }
    } else if (key == "MFS=") {
        const double v = ValueIn(line, 7, 10);
        if (v > 0 && v <= 2) {
            s.MeasNoSizeFactor = static_cast<float>(v);
        }
    } else if (command == "LCINS=") {
        SelectInstrument(rc, line);
    } else if (key == "FON=") {
        SetTextFont(rc, line);
    } else if (command == "LCTRP=") {
        const std::optional<int> value = TranspositionLineValue(line);
        if (value && rc.Host != nullptr) {
            SetTransposeBar(rc.Midi, *rc.Host, *value);
        }
    } else if (command == "LCLFT=") {
        // A percentage of the picture's width, in staff units.
        const double v = ValueIn(line, 7, 10);
        const double margin = v * rc.Chrome.PicWidth / 100 / s.ScreenZoom / s.ViewScale;
        SetMargin(s.LeftMargin, line, v >= 0 && v <= 90, margin, DrawingState::DefaultLeftMargin);
    } else if (command == "LCTOP=") {
        const double v = ValueIn(line, 7, 10);
        SetMargin(s.TopMargin, line, v > 0 && v <= 100, v, DrawingState::DefaultTopMargin);
    } else if (command == "LCDBL=") {
        const double v = ValueIn(line, 7, 10);
        SetMargin(s.SystemSpacing, line, v > 0 && v <= 100, v, DrawingState::DefaultSystemSpacing);
    }
}

// Length of the text from column 3, in bytes.
int TextLength(const QByteArray& line) {
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == ' ') {
        --end;
    }
    return static_cast<int>(end) - 2;
}

}  // namespace

void DrawForcedBreak(RenderContext& rc) {
    DrawingState& s = rc.State;
    const double k = s.NoteSpacing;
    if (InEditView(rc)) {
        PutScoreGlyph(rc, s.ActiveLine, s.DrawX + 2.5 * k, s.StaffY - 6.5, QByteArray("/"));
        s.DrawX += 4.5 * k;
    } else {
        s.DrawX += 1 * k;
        s.StemDir = " ";
    }
}

void RunCommandLine(RenderContext& rc) {
    DrawingState& s = rc.State;
    if (InEditView(rc)) {
        PutScoreGlyph(rc, s.ActiveLine, s.DrawX, s.StaffY - 7.5, QByteArray("C"));
        s.DrawX += 1.5 * s.NoteSpacing;
    }
    RunCommandKey(rc);
}

void DrawTextLine(RenderContext& rc) {
    DrawingState& s = rc.State;
    const QByteArray& line = s.LineBuf;
    const double k = s.NoteSpacing;
    const double n = TextLength(line);
    struct Place {
        double x;
        double y;
        double advance;
    };
    // Texts that reach back n·k from the cursor take a tenth of that room;
    // the others start at the cursor.
    Place place{};
    switch (Column(line, 2)) {
    case '-':
        place = {s.DrawX - n * k, s.StaffY - 7.5, 0.1 * n * k};
        break;
    case '^':
        place = {s.DrawX - 0.2 * k, s.StaffY - 7.5, 0.5 * k};
        break;
    case '_':
        place = {s.DrawX - n * k, s.StaffY - 0.2, 0.1 * n * k};
        break;
    case 'v':
        if (Columns(line, 3, 4) == "T=") {
            // A position in the recording played along: edit view only.
            if (!InEditView(rc)) {
                return;
            }
            place = {s.DrawX - 2 * k, s.StaffY - 8, 0.2 * k};
        } else {
            place = {s.DrawX - 0.6 * k, s.StaffY - 0.2, 0.2 * k};
        }
        break;
    case '<':
        place = {s.DrawX - n * k, s.StaffY + 1.8, 0.1 * n * k};
        break;
    case '>':
        place = {s.DrawX - 0.2 * k, s.StaffY + 1.8, 0.5 * k};
        break;
    default:
        return;
    }
    PutScoreGlyph(rc, s.ActiveLine, place.x, place.y, QByteArray("/"));
    s.DrawX += place.advance;
}

}  // namespace nuvelo
