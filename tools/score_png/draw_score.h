#pragma once
#include <QByteArray>

namespace nuvelo {

class ScorePicture;
class LabelLayer;

// One view of a score as the program shows it.
struct ScorePngView {
    bool editMode = false;
    int fontSizeSetting = 3;  // 2, 3 or 4: view scale 0.4, 0.6 or 0.8
};

// Draws the score held in scoreFile (the bytes of a ".zel" file) into the
// picture and its labels for one view. This is the one place where the tool
// meets the program's drawing code.
void DrawScoreForPng(const QByteArray& scoreFile, const ScorePngView& view, ScorePicture& picture,
                     LabelLayer& labels);

}  // namespace nuvelo
