#include "glyphs/beams.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "picture/drawing_state.h"
#include "picture/glyph_target.h"
#include "picture/score_picture.h"

namespace nuvelo {

namespace {

// Where beam lines attach, left of the stored stem reference.
constexpr double BeamAttachOffset = 0.2;
// Stems stand just left of the beam points: up stems 3.5 long, down stems 3.2.
constexpr double UpStemOffset = 0.22;
constexpr double DownStemOffset = 0.24;
constexpr double UpStemLength = 3.5;
constexpr double DownStemLength = 3.2;
// Distances of the second and third beam from the primary one, toward the
// heads. Third beams use two spacings, by beam code.
constexpr double Level2Offset = 0.75;
constexpr double Level3FullOffset = 1.46;
constexpr double Level3StubOffset = 1.5;

// How much of a gap a line covers: the whole gap, or a stub over 0.4 of it
// leaving the left-hand stem (forward) or the right-hand stem (backward).
enum class Span { Full, Forward, Backward };

struct ExtraLine {
    Span span;
    double offset;
};

// The second and third beams a gap's code asks for, in drawing order; any
// other code has the primary beam only.
std::vector<ExtraLine> ExtraLines(int code) {
    const int family = code / 10;
    const int pattern = code % 10;
    switch (family) {
    case 1:
        if (pattern == 4) {
            return {{Span::Forward, Level2Offset}};
        }
        return {};
    case 2:
        switch (pattern) {
        case 0:
        case 3:
        case 5: return {{Span::Full, Level2Offset}};
        case 2: return {{Span::Backward, Level2Offset}};
        case 4: return {{Span::Full, Level2Offset}, {Span::Forward, Level3StubOffset}};
        case 6: return {{Span::Forward, Level2Offset}, {Span::Forward, Level3StubOffset}};
        default: return {};
        }
    case 3:
        switch (pattern) {
        case 0:
        case 3:
        case 5: return {{Span::Full, Level2Offset}, {Span::Full, Level3FullOffset}};
        case 1: return {{Span::Full, Level2Offset}};
        case 2: return {{Span::Full, Level2Offset}, {Span::Backward, Level3StubOffset}};
        case 6: return {{Span::Forward, Level2Offset}, {Span::Forward, Level3FullOffset}};
        case 7: return {{Span::Backward, Level2Offset}, {Span::Backward, Level3StubOffset}};
        default: return {};
        }
    default: return {};
    }
}

class GroupPainter {
public:
    explicit GroupPainter(GlyphTarget& rc) : rc_(rc), s_(rc.State) {}

    void Line(double x1, double y1, double x2, double y2) {
        rc_.Pic.Line(ToTwips(s_, x1), ToTwips(s_, y1), ToTwips(s_, x2), ToTwips(s_, y2));
    }

    void Stem(int k) {
        const double x = s_.BeamX[k];
        const double y = s_.BeamY[k];
        if (s_.BeamUp[k] == -1) {
            Line(x - UpStemOffset, y + UpStemLength, x - UpStemOffset, y);
        } else {
            Line(x - DownStemOffset, y - DownStemLength, x - DownStemOffset, y);
        }
    }

    // The line between fractions f1 and f2 of gap k (0 at stem k − 1, 1 at
    // stem k), moved by offset toward the heads; parallel to the primary beam.
    void GapLine(int k, double f1, double f2, double offset) {
        const double towardHeads = s_.BeamUp[k] != 0 ? 1.0 : -1.0;
        const auto x = [&](double f) { return s_.BeamX[k - 1] + f * (s_.BeamX[k] - s_.BeamX[k - 1]) - BeamAttachOffset; };
        const auto y = [&](double f) { return s_.BeamY[k - 1] + f * (s_.BeamY[k] - s_.BeamY[k - 1]) + offset * towardHeads; };
        Line(x(f1), y(f1), x(f2), y(f2));
    }

    void Gap(int k) {
        GapLine(k, 1.0, 0.0, 0.0);
        for (const ExtraLine& extra : ExtraLines(s_.BeamCode[k])) {
            switch (extra.span) {
            case Span::Full: GapLine(k, 1.0, 0.0, extra.offset); break;
            case Span::Forward: GapLine(k, 0.0, 0.4, extra.offset); break;
            case Span::Backward: GapLine(k, 1.0, 0.6, extra.offset); break;
            }
        }
    }

private:
    GlyphTarget& rc_;
    const DrawingState& s_;
};

// Entries the arrays really hold: a count set past them draws what exists.
int DrawableEntries(const DrawingState& s) {
    const size_t held = std::min({s.BeamX.size(), s.BeamY.size(), s.BeamUp.size(), s.BeamCode.size()});
    const int stored = held == 0 ? 0 : static_cast<int>(held) - 1;
    return std::min(s.BeamCount, stored);
}

}  // namespace

void DrawBeamGroup(GlyphTarget& rc) {
    DrawingState& s = rc.State;
    if (s.BeamCount <= 0) {
        return;
    }
    // Pens scale with the view: R is 100, 150 or 200 at the three view sizes.
    const int r = static_cast<int>(std::nearbyint(s.ViewScale * s.ScreenZoom));
    const int count = DrawableEntries(s);
    GroupPainter painter(rc);
    rc.Pic.SetDrawWidth(1 + r / 300);
    for (int k = 1; k <= count; ++k) {
        painter.Stem(k);
    }
    for (int k = 2; k <= count; ++k) {
        rc.Pic.SetDrawWidth(1 + r / 100);
        painter.Gap(k);
    }
    // Every later line of the render (ledger lines, bar lines, ties) keeps this width.
    rc.Pic.SetDrawWidth(1 + r / 400);
    s.BeamCount = 0;
}

}  // namespace nuvelo
