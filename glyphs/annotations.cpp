#include "glyphs/annotations.h"

#include <QColor>

#include <cstdint>
#include <optional>
#include <utility>

#include "score/score_document.h"
#include "glyphs/annotations_internal.h"
#include "glyphs/dots_ledgers.h"
#include "glyphs/glyph_output.h"
#include "glyphs/zelf31_codes.h"
#include "picture/drawing_state.h"
#include "picture/glyph_target.h"
#include "picture/score_picture.h"

namespace nuvelo {

namespace {

// Font size of a mark, relative to the picture's music-font size of the render.
enum class MarkSize { Current, Half, Enlarged };

// A mark that is one glyph text at the preamble's point, moved by dx and dy;
// a fingering in a circle or frame puts the enclosure first at the same point.
struct MarkRule {
    QByteArray mark;
    MarkSize size = MarkSize::Current;
    double dy = 0.0;
    double dx = 0.0;
    QByteArray enclosure;
};

MarkRule Rule(QByteArray mark, MarkSize size = MarkSize::Current, double dy = 0.0, double dx = 0.0,
              QByteArray enclosure = {}) {
    return MarkRule{std::move(mark), size, dy, dx, std::move(enclosure)};
}

QByteArray Glyph(std::uint8_t code) { return QByteArray(1, static_cast<char>(code)); }

// Fingering digit 0..5; the digits follow each other in the font.
QByteArray FingeringDigit(int n) { return Glyph(static_cast<std::uint8_t>(ZelF31_241_fingering0 + n)); }

char CodeChar(const QByteArray& code, int i) { return i < code.size() ? code[i] : '\0'; }

// The marks that are a glyph and nothing else. Circled and boxed fingerings
// are recognised in either case ("1z" is "1Z"); every other code exactly.
std::optional<MarkRule> GlyphMark(const QByteArray& code) {
    if (code == "TR") return Rule(Glyph(ZelF31_96_ornamentTrill));
    if (code == "7 ") return Rule(Glyph(ZelF31_118_stringsUpBow));
    if (code == "8 ") return Rule(Glyph(ZelF31_94_stringsUpBowTurned));
    if (code == "AC") return Rule(Glyph(ZelF31_62_articAccentAbove));
    if (code == "+ ") return Rule(Glyph(ZelF31_43_pluckedLeftHandPizzicato));
    // Fingering 0 stands at full size just under the mark line, unlike 1..5.
    if (code == "0 ") return Rule(FingeringDigit(0), MarkSize::Current, 1.0, -0.4);

    const char first = CodeChar(code, 0);
    const int digit = first - '0';
    if (code.size() == 2 && digit >= 1 && digit <= 4) {
        const char kind = AsciiUpper(code.mid(1, 1)).at(0);
        if (kind == 'Z') {
            return Rule(FingeringDigit(digit), MarkSize::Half, 2.6, -0.4, Glyph(ZelF31_249_fingeringCircle));
        }
        if (kind == 'B') {
            return Rule(FingeringDigit(digit), MarkSize::Half, 2.9, -0.4, Glyph(ZelF31_250_fingeringFrame));
        }
    }
    if (code.size() == 2 && digit >= 1 && digit <= 5 && code[1] == ' ') {
        return Rule(FingeringDigit(digit), MarkSize::Half, 2.9, -0.4);
    }
    if (code == "TB") {
        // The trill sign with a small flat after it, as one text.
        return Rule(Glyph(ZelF31_96_ornamentTrill) + Glyph(ZelF31_105_accidentalFlat));
    }
    if (code == "T ") return Rule(Glyph(ZelF31_205_tremolo3), MarkSize::Half, 2.9, 0.0);
    if (code == "M ") return Rule(Glyph(ZelF31_109_ornamentShortTrill), MarkSize::Current, 0.2, -0.8);
    return std::nullopt;
}

void SetMarkSize(GlyphTarget& rc, MarkSize size) {
    const double screen = rc.State.ScreenFontSize;
    switch (size) {
    case MarkSize::Current: break;
    case MarkSize::Half: rc.Pic.SetFontSize(screen / 2); break;
    case MarkSize::Enlarged: rc.Pic.SetFontSize(screen / 0.8); break;
    }
}

// Back to the render's size, not to the size before the mark.
void EndMarkSize(GlyphTarget& rc, MarkSize size) {
    if (size != MarkSize::Current) {
        rc.Pic.SetFontSize(rc.State.ScreenFontSize);
    }
}

// The glyph argument keeps the last glyph put.
void PutMark(GlyphTarget& rc, const QByteArray& mark, QByteArray& glyph) {
    glyph = mark;
    PutScoreGlyph(rc, 0, rc.State.DrawX, rc.State.GlyphY, glyph);
}

void DrawGlyphMark(GlyphTarget& rc, const MarkRule& rule, QByteArray& glyph) {
    DrawingState& s = rc.State;
    SetMarkSize(rc, rule.size);
    s.GlyphY += rule.dy;
    s.DrawX += rule.dx;
    if (!rule.enclosure.isEmpty()) {
        PutMark(rc, rule.enclosure, glyph);
    }
    PutMark(rc, rule.mark, glyph);
    EndMarkSize(rc, rule.size);
}

void Line(GlyphTarget& rc, double x1, double y1, double x2, double y2) {
    const DrawingState& s = rc.State;
    rc.Pic.Line(ToTwips(s, x1), ToTwips(s, y1), ToTwips(s, x2), ToTwips(s, y2));
}

// Dorrab: a peak 1 wide and 1.4 high over a small cross, drawn as lines.
void DrawDorrab(GlyphTarget& rc) {
    const double x = rc.State.DrawX;
    const double y = rc.State.GlyphY;
    Line(rc, x, y + 5.4, x + 0.5, y + 4);
    Line(rc, x + 1, y + 5.4, x + 0.5, y + 4);
    Line(rc, x + 0.2, y + 5.8, x + 0.8, y + 4.8);
    Line(rc, x + 0.8, y + 5.8, x + 0.2, y + 4.8);
}

// Tekye: a small circle over a stem-down head, under a stem-up one.
void DrawTekye(GlyphTarget& rc, const AnnotatedNote& note, QByteArray& glyph) {
    DrawingState& s = rc.State;
    if (s.StemDir == "DOWN") {
        s.GlyphY = s.StaffY - note.height - 8.2;
        s.DrawX += 0.5;
    } else if (s.StemDir == "UP") {
        s.GlyphY = s.StaffY - note.height - 5.8;
        s.DrawX -= 0.3;
    }
    SetMarkSize(rc, MarkSize::Enlarged);
    PutMark(rc, Glyph(ZelF31_111_stringsHarmonic), glyph);
    EndMarkSize(rc, MarkSize::Enlarged);
}

// "8" above the staff: with the head above the staff it follows the head
// (higher still over an up stem), but never comes down into the staff.
void DrawOctaveHigher(GlyphTarget& rc, const AnnotatedNote& note, QByteArray& glyph) {
    DrawingState& s = rc.State;
    const double lowest = s.StaffY - 7.6;
    s.DrawX -= 0.2;
    s.GlyphY = lowest;
    if (note.height > 0.5) {
        s.GlyphY = s.StaffY - note.height - (s.StemDir == "UP" ? 7.0 : 4.0);
    }
    if (s.GlyphY > lowest) {
        s.GlyphY = lowest;
    }
    SetMarkSize(rc, MarkSize::Half);
    PutMark(rc, Glyph(ZelF31_56_timeSig8), glyph);
    EndMarkSize(rc, MarkSize::Half);
}

// "8" below the staff: it follows a low head, but never rises higher than
// 2 above the bottom line.
void DrawOctaveLower(GlyphTarget& rc, const AnnotatedNote& note, QByteArray& glyph) {
    DrawingState& s = rc.State;
    const double highest = s.StaffY - 2.0;
    s.DrawX -= 0.4;
    s.GlyphY = s.StaffY - 1.5;
    if (note.height < 5) {
        s.GlyphY = s.StaffY - note.height + (s.StemDir == "UP" ? -1.5 : 1.5);
    }
    if (s.GlyphY < highest) {
        s.GlyphY = highest;
    }
    SetMarkSize(rc, MarkSize::Half);
    PutMark(rc, Glyph(ZelF31_56_timeSig8), glyph);
    EndMarkSize(rc, MarkSize::Half);
}

// A tie to the next note: part of a circle of radius 4.7, under the note
// unless its stem points down. Drawn in black with the picture's current pen,
// which is whatever width the last beam group left.
void DrawTie(GlyphTarget& rc, const AnnotatedNote& note) {
    DrawingState& s = rc.State;
    constexpr double Radius = 4.7;
    const auto arc = [&](double cx, double cy, double start, double end) {
        rc.Pic.Arc(ToTwips(s, cx), ToTwips(s, cy), ToTwips(s, Radius), start, end, QColor(Qt::black));
    };
    if (s.StemDir != "DOWN") {
        s.DrawX -= 1.2;
        const double cy = note.position >= 0 ? s.GlyphY + 8 : s.StaffY - 3 - note.height;
        arc(s.DrawX + 3.6, cy, 4.2, 5.3);
        s.DrawX += 1.0;
    } else {
        s.DrawX -= 1.5;
        if (note.position > 8) {
            arc(s.DrawX + 3.6, s.StaffY + 3 - note.height, 1.0, 2.0);
        } else {
            arc(s.DrawX + 3.6, s.GlyphY + 10, 1.06, 2.16);
        }
        s.DrawX += 1.3;
    }
}

// Runs on every call, whatever the code: the mark line above the note and
// the shift of a stem-up note's marks to the right.
AnnotatedNote PlaceAnnotation(DrawingState& s, int step, int octave) {
    AnnotatedNote note;
    note.step = step;
    note.octave = octave;
    note.position = StaffPosition(step, octave);
    note.height = StaffHeight(note.position);
    note.entryX = s.DrawX;
    static const QByteArray fingerLayer("finger");
    s.DxfLayer = fingerLayer;

    const double h = note.height;
    const double markLine = s.StaffY - 10.55;
    s.GlyphY = markLine;
    note.upStemmed = (s.StemDir != "DOWN" && h < 2.5) || (s.StemDir == "UP" && h >= 2.5);
    if (note.upStemmed) {
        s.DrawX += 0.8;
    }
    if (s.StemDir != "DOWN" && h >= 0.5) {
        s.GlyphY = markLine - h;
    } else if (s.StemDir == "DOWN" && h >= 4) {
        s.GlyphY = markLine - h + 3.5;
    }
    return note;
}

}  // namespace

void DrawNoteAnnotation(GlyphTarget& rc, int step, int octave, double /*dxfY*/, QByteArray& glyph) {
    DrawingState& s = rc.State;
    const AnnotatedNote note = PlaceAnnotation(s, step, octave);
    const QByteArray code = s.AnnotationCode;

    // No mark's code begins with a blank, and most notes have none.
    if (code.isEmpty() || code[0] == ' ') {
        DrawSecondNoteOrNothing(rc, note, glyph);
    } else if (const std::optional<MarkRule> rule = GlyphMark(code)) {
        DrawGlyphMark(rc, *rule, glyph);
    } else if (code == "D ") {
        DrawDorrab(rc);
    } else if (code == "O ") {
        DrawTekye(rc, note, glyph);
    } else if (code == ". " || code == "ST") {
        // "ST" is staccato in the score format and plays as one, so it is
        // drawn as one too, never as a second note far below.
        DrawDot(rc, step, octave, s.NoteText);
    } else if (code == "8D") {
        DrawOctaveLower(rc, note, glyph);
    } else if (code == "8U") {
        DrawOctaveHigher(rc, note, glyph);
    } else if (code == "TI") {
        DrawTie(rc, note);
    } else {
        DrawSecondNoteOrNothing(rc, note, glyph);
    }
}

}  // namespace nuvelo
