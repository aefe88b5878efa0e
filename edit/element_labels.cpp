#include "edit/element_labels.h"

#include <QColor>
#include <cmath>

#include "edit/commit_operations.h"
#include "edit/cursor_refresh.h"
#include "edit/edit_context.h"
#include "edit/text_tools.h"
#include "platform/cp1256.h"
#include "platform/dialogs.h"
#include "playback/playback_state.h"
#include "picture/label_layer.h"
#include "render/prepare_view.h"
#include "score/edit_state.h"
#include "score/line_kinds.h"
#include "score/palette_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);


bool InEditMode(const EditContext& ctx) { return nuvelo::InEditMode(ctx.Edit); }
bool IsLabelIndex(int index) { return index > 0 && index <= ScoreLineCapacity; }

// The press's and the click's share of the cursor refresh: cursor, pen and
// raw-text box on the label's line, the pen marker over its label, its tool
// opened and the palette relit; no redraw, no scrolling.
void MoveCursorToLabel(EditContext& ctx, int index, const QColor& penColour) {
    const QByteArray line = ctx.Doc.ScoreLines[index];
    ctx.Window.SetRawText(line);
    ctx.Edit.CursorIndex = index;
    ctx.Doc.PenLine() = line;
    CopyPenPosition(ctx);

    ScoreLabel& pen = ctx.Labels.L(0);
    const ScoreLabel& label = ctx.Labels.L(index);
    pen.SetVisible(true);
    pen.SetFontName(label.FontName());
    pen.SetFontSize(label.FontSize());
    // Text lines get the bracket caption from the tool step; every other line,
    // command lines too, shows the label's own.
    pen.SetCaption(label.Caption());
    ShowToolForLine(ctx);
    pen.SetForeColor(penColour);
    pen.Move(label.Left(), label.Top());

    RelightPalette(ctx);
    FocusPicture(ctx);
}

// Labels 4..count coloured by the selection, so that a selection that shrank
// shows no stale colours.
void ColourSelection(EditContext& ctx) {
    for (int i = FirstElementIndex; i <= ctx.Doc.ScoreLineCount && i <= ScoreLineCapacity; ++i) {
        ctx.Labels.L(i).SetForeColor(ElementLabelColor(ctx.Edit, i));
    }
}

// The prompt's answer as a number; nullopt when it is none.
std::optional<double> NumberOf(const QString& answer) {
    // Persian digits count as digits.
    bool ok = false;
    const double v = QString::fromLatin1(EncodeCp1256(answer).trimmed()).toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

QByteArray ShortestDecimal(double v) { return QByteArray::number(v, 'g', 15); }

// Removes line index only, even while a selection is set.
void DeleteOnly(EditContext& ctx, int index) {
    if (index < FirstElementIndex) {
        return;
    }
    ctx.Edit.CursorIndex = index;
    ctx.Edit.SelLast = 0;
    DeleteCursorLine(ctx);
}

bool EditTempo(EditContext& ctx, int index) {
    const std::optional<QString> answer =
        ctx.Dialogs.Input(QStringLiteral("Tempo"), QString(), ctx.Labels.L(index).Caption());
    if (!answer) {
        return false;  // Cancel changes nothing.
    }
    const std::optional<double> v = NumberOf(*answer);
    if (v && ((*v > 19 && *v < 321) || (*v > -321 && *v < -19))) {
        ctx.Window.SetRawText("TEMPO" + ShortestDecimal(*v));
        if (index <= RhythmLineIndex) {
            ctx.Playback.Tempo.FileTempo = std::abs(*v);
        }
        ReplaceCursorLine(ctx);
        return false;
    }
    if (v && (*v == -2 || *v == -5)) {
        if (index != TempoLineIndex) {
            return false;
        }
        const QByteArray shown = ShortestDecimal(*v);
        ctx.Window.SetRawText("TEMPO" + shown);
        ctx.Labels.L(ctx.Edit.CursorIndex).SetCaption(QString::fromLatin1(shown));
        return true;
    }
    DeleteOnly(ctx, index);
    return false;
}

void EditRhythm(EditContext& ctx, int index, const QByteArray& text) {
    const qsizetype m = text.indexOf('M');
    const QByteArray meter = text.mid(m + 1, 6);
    const std::optional<QString> answer = ctx.Dialogs.Input(QStringLiteral("RHYTM"), QString(), DecodeCp1256(meter));
    if (!answer) {
        return;  // Cancel changes nothing.
    }
    if (answer->isEmpty()) {
        DeleteOnly(ctx, index);
        return;
    }
    ctx.Window.SetRawText("RHYTM" + OneLine(EncodeCp1256(*answer)));
    ReplaceCursorLine(ctx);
}

bool IsRhythmLine(const QByteArray& text) {
    return StartsWithRhythmKeyword(text);
}

}  // namespace

void L_MouseDown(EditContext& ctx, int index, int shift) {
    if (!IsLabelIndex(index)) {
        return;
    }
    EditState& e = ctx.Edit;
    if (shift == 0) {
        if (!ctx.Palette.CutPending && !ctx.Palette.CopyPending) {
            if (e.SelLast > e.SelFirst) {
                for (int i = std::max(e.SelFirst, 1); i <= e.SelLast && i <= ScoreLineCapacity; ++i) {
                    ctx.Labels.L(i).SetForeColor(Black);
                }
            }
            e.SelFirst = index;
            e.SelLast = 0;
        }
        MoveCursorToLabel(ctx, index, InEditMode(ctx) ? Red : Blue);
        return;
    }
    if (shift == 1 && e.SelFirst > RhythmLineIndex) {
        e.SelLast = index;
        ColourSelection(ctx);
        RelightPalette(ctx);
        FocusPicture(ctx);
    }
}

void L_Click(EditContext& ctx, int index) {
    if (!InEditMode(ctx) || !IsLabelIndex(index)) {
        return;
    }
    MoveCursorToLabel(ctx, index, Red);
}

bool L_DblClick(EditContext& ctx, int index) {
    // The pen marker lies over the cursor line's label: it stands for that line.
    if (index == 0) {
        index = ctx.Edit.CursorIndex;
    }
    if (!IsLabelIndex(index)) {
        return false;
    }
    const QByteArray text = ctx.Window.RawText();
    if (text.startsWith("TEMPO")) {
        return EditTempo(ctx, index);
    }
    if (IsRhythmLine(text)) {
        EditRhythm(ctx, index, text);
        return false;
    }
    ctx.Edit.SelLast = ctx.Edit.SelFirst;
    return false;
}

void L_MouseMove(EditContext& ctx, ToolBoxes& tools, int index) {
    if (!ctx.Palette.HelpMode || index < 0 || index == 1) {
        return;
    }
    if (index == 0) {
        tools.SetHelpText(QStringLiteral("عمليات ويرايش بر روي اين علامت که به رنگ قرمز در آمده، قابل انجام است"));
    } else if (index == 2) {
        tools.SetHelpText(QStringLiteral("با دوبل کليک تمپو ميتوانيد سرعت نواختن در ابتداي قطعه براي نت سياه را تغيير دهيد"));
    } else if (index == 3) {
        tools.SetHelpText(
            QStringLiteral("با دوبل کليک ميتوانيد ريتم را در سر کليد تغيير دهيد به طور مثال 3/4 و 4/4 و 3/8 و 7/16"));
    } else {
        tools.SetHelpText(QStringLiteral("با کليک کردن بر روي اين علامت، به رنگ قرمز درآمده و مي توانيد آن را تغيير دهيد"));
    }
}

}  // namespace nuvelo
