#include "keys/pen_line.h"

#include <array>

#include "edit/cursor_refresh.h"
#include "edit/edit_context.h"
#include "edit/line_positions.h"
#include "keys/modifier_pen.h"
#include "picture/label_layer.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

struct DurationGlyphs {
    const char* columns;  // columns 3-5
    const char* note;
    const char* rest;
};

// The caption glyphs by duration, as byte codes of the music font. The dotted
// sixteenth and eighth notes carry the dot without a blank; every other dot
// stands after a blank. "\xAE" is the 32nd rest.
constexpr std::array<DurationGlyphs, 10> Glyphs{{
    {"  1", "r", "\xAE"},
    {"  2", "x", "d"},
    {"  3", "x.", "d ."},
    {"  4", "e", "a"},
    {"  6", "e.", "a ."},
    {"  8", "q", "D"},
    {" 12", "q .", "D ."},
    {" 16", "h", "-"},
    {" 24", "h .", "- ."},
    {" 32", "w", "--"},
}};

const DurationGlyphs* GlyphsOf(QByteArrayView line) {
    const QByteArray duration = Columns(line, 3, 5);
    for (const DurationGlyphs& g : Glyphs) {
        if (duration == g.columns) {
            return &g;
        }
    }
    return nullptr;
}

}  // namespace

void PadPen(EditContext& ctx, int length) {
    QByteArray& pen = ctx.Doc.PenLine();
    pen = PadLine(pen, length);
}

QByteArray NoteGlyphCodes(QByteArrayView line) {
    const DurationGlyphs* g = GlyphsOf(line);
    return g != nullptr ? QByteArray(g->note) : QByteArray();
}

QByteArray RestGlyphCodes(QByteArrayView line) {
    const DurationGlyphs* g = GlyphsOf(line);
    return g != nullptr ? QByteArray(g->rest) : QByteArray();
}

void MovePenUp(EditContext& ctx, double units) {
    SetLineYOf(ctx.Drawing, 0, static_cast<float>(LineYOf(ctx.Drawing, 0) - units));
    const double z = TwipsPerUnit(ctx.Drawing);
    ScoreLabel& pen = ctx.Labels.L(0);
    if (z != 0) {
        pen.SetTop((pen.Top() / z - units) * z);
    }
}

void PlacePenAt(EditContext& ctx, double lineY) {
    SetLineYOf(ctx.Drawing, 0, static_cast<float>(lineY));
    ctx.Labels.L(0).SetTop(LineYOf(ctx.Drawing, 0) * TwipsPerUnit(ctx.Drawing));
}

void ReloadPenAndMarker(EditContext& ctx) {
    ReloadPenFromCursorLine(ctx);
    CopyPenPosition(ctx);
    PlacePenMarker(ctx, PenMarkerFont::CursorLabel);
    // A text line's marker shows its bracket again.
    ShowToolForLine(ctx);
}

}  // namespace nuvelo
