// Development tool: writes the score picture of a ".zel" file as PNG images,
// one per view (view mode and edit mode at each of the view sizes 2, 3, 4),
// for looking at the drawing without the program.
//
//   score_png SCORE.zel OUTPUT_FOLDER
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

#include "picture/label_layer.h"
#include "picture/picture_painter.h"
#include "picture/score_picture.h"
#include "tools/score_png/draw_score.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: score_png SCORE.zel OUTPUT_FOLDER\n");
        return 2;
    }
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "score_png: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QByteArray score = file.readAll();
    const QDir out(args[2]);
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "score_png: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    const QString stem = QFileInfo(args[1]).completeBaseName();
    const nuvelo::FontTextMetrics metrics(96.0);
    int failures = 0;
    for (bool editMode : {false, true}) {
        for (int size : {2, 3, 4}) {
            nuvelo::ScorePicture picture(metrics);
            nuvelo::LabelLayer labels(metrics);
            nuvelo::DrawScoreForPng(score, {editMode, size}, picture, labels);
            const QString path =
                out.filePath(QStringLiteral("%1-%2-%3.png").arg(stem, editMode ? "edit" : "view").arg(size));
            if (nuvelo::ExportPng(picture, &labels, path)) {
                std::printf("%s\n", qPrintable(path));
            } else {
                std::fprintf(stderr, "score_png: cannot write %s\n", qPrintable(path));
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
