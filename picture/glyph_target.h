#pragma once

namespace nuvelo {

class ScorePicture;
class LabelLayer;
struct ScoreDocument;
struct EditState;
struct DrawingState;

// What the glyph procedures draw with: the picture, its labels, the score's
// lines and the drawing state, and the edit state for the view. Nothing of
// sound or of the window: a render hands its context over as this part of it.
// None of it is owned here.
struct GlyphTarget {
    GlyphTarget(ScorePicture& pic, LabelLayer& labels, ScoreDocument& doc, const EditState& edit,
                DrawingState& state)
        : Pic(pic), Labels(labels), Doc(doc), Edit(edit), State(state) {}
    GlyphTarget(const GlyphTarget&) = delete;
    GlyphTarget& operator=(const GlyphTarget&) = delete;

    // The score picture Form1.Pic and its labels L(i) and MeasLabel(n).
    ScorePicture& Pic;
    LabelLayer& Labels;
    // ScoreLines, ScoreLineCount, TextFontName. The render writes the lines
    // after the last used one (they become blank).
    ScoreDocument& Doc;
    // EditorMode (1 edit view, else plain view) and CursorIndex.
    const EditState& Edit;
    DrawingState& State;
};

// Edit view (every element its own label); anything else is plain view.
bool InEditView(const GlyphTarget& target);

}  // namespace nuvelo
