/*
 * Turns the Text Tool's and Command Tool's box contents into the raw-text line and commits it at
 * the cursor through ReplaceCursorLine. Each box's text is first flattened by OneLine. The Text
 * Tool's line is prefixed by the checked option's prefix, and the Command Tool's by "LC". The key
 * handlers rebuild the raw text on every key and commit only on Enter. The OK handlers flatten the
 * box itself before committing. CmdOkCom_Click routes a font command through the font dialog and
 * records the chosen font in the document and the title.
 */
#include "edit/text_tools.h"

#include <cmath>

#include "edit/commit_operations.h"
#include "edit/edit_context.h"
#include "edit/tool_lines.h"
#include "platform/cp1256.h"
#include "platform/dialogs.h"
#include "playback/playback_state.h"
#include "score/edit_state.h"
#include "score/score_document.h"

namespace nuvelo {

namespace {

// An option outside TextLinePrefixes falls back to the first prefix.
const char* PrefixOf(int option) {
    return option >= 0 && option < static_cast<int>(TextLinePrefixes.size())
               ? TextLinePrefixes[static_cast<std::size_t>(option)]
               : TextLinePrefixes[0];
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The raw-text box takes the text tool's line.
void BuildTextLine(EditContext& ctx, ToolBoxes& tools) {
    // Rebuilt from the box as it stands, so the raw text lags the key now being pressed.
    ctx.Window.SetRawText(QByteArray(PrefixOf(tools.CheckedOptF6())) + OneLine(tools.TextF6()));
}

// Command lines are stored behind "LC".
void BuildCommandLine(EditContext& ctx, ToolBoxes& tools) { ctx.Window.SetRawText("LC" + OneLine(tools.TxtCom())); }

}  // namespace

// Trailing breaks are dropped before inner ones are blanked, so they never turn into trailing
// spaces. Example: "ab\r\ncd\r\n" becomes "ab  cd".
QByteArray OneLine(QByteArray text) {
    while (!text.isEmpty() && IsLineBreak(text.back())) {
        text.chop(1);
    }
    // Each CR and each LF becomes its own blank, so a CR LF pair gives two.
    for (char& c : text) {
        if (IsLineBreak(c)) {
            c = ' ';
        }
    }
    return text;
}

int WavePositionMark(const EditContext& ctx) {
    // Shown tempo × elapsed seconds × 8 / 6000. Example: tempo 120 and 30 s give 120 × 30 × 8 /
    // 6000 = 4.8, reported as 4.
    const double n = ctx.Playback.Tempo.ShownTempo * ctx.Playback.Player.ElapsedSeconds * 8.0 / 6000.0;
    // Out of an int's range only from a nonsensical position; 0 then.
    return std::isfinite(n) && std::abs(n) < 2.0e9 ? static_cast<int>(std::floor(n)) : 0;
}

bool TextF6_KeyDown(EditContext& ctx, ToolBoxes& tools, int keyCode) {
    // "T=T" under "Lv" marks the recording's current position.
    if (tools.TextF6() == "T=T" && tools.CheckedOptF6() == 3) {
        ctx.Window.SetTextF6("T=" + QByteArray::number(WavePositionMark(ctx)));
    }
    BuildTextLine(ctx, tools);
    // Any other key only refreshes the raw text and is let through to the box.
    if (keyCode != EnterKey) {
        return false;
    }
    ReplaceCursorLine(ctx);
    return true;
}

bool TxtCom_KeyDown(EditContext& ctx, ToolBoxes& tools, int keyCode) {
    BuildCommandLine(ctx, tools);
    if (keyCode != EnterKey) {
        return false;
    }
    ReplaceCursorLine(ctx);
    return true;
}

bool RCDTxt_KeyDown(EditContext& ctx, int keyCode) {
    if (keyCode != EnterKey) {
        return false;
    }
    const QByteArray raw = ctx.Window.RawText();
    const QByteArray line = OneLine(raw);
    // The raw box is rewritten only when flattening changed it.
    if (line != raw) {
        ctx.Window.SetRawText(line);
    }
    ReplaceCursorLine(ctx);
    return true;
}

void CmdTextF6_Click(EditContext& ctx, ToolBoxes& tools) {
    const QByteArray raw = tools.TextF6();
    const QByteArray text = OneLine(raw);
    if (text != raw) {
        ctx.Window.SetTextF6(text);
    }
    BuildTextLine(ctx, tools);
    ReplaceCursorLine(ctx);
}

// The option's index plays no part; focus moves only in edit mode.
void OptF6_Click(EditContext& ctx, ToolBoxes& tools, int) {
    if (InEditMode(ctx.Edit)) {
        tools.FocusTextF6();
    }
}

void ListLC_Click(EditContext& ctx, ToolBoxes& tools, int row) {
    // Rows outside the list are ignored.
    if (row < 0 || row >= static_cast<int>(CommandListRows.size())) {
        return;
    }
    // The key is the row's first four bytes, such as "TOP=". It is compared with the box's first
    // four bytes in upper case, so a box holding "top=5" counts as holding it. Any other box
    // content is replaced by the bare key, losing its value.
    const QByteArray key = LineStart(CommandListRows[static_cast<std::size_t>(row)], 4);
    if (key != AsciiUpper(LineStart(tools.TxtCom(), 4))) {
        ctx.Window.SetTxtCom(key);
    }
}

void CmdOkCom_Click(EditContext& ctx, ToolBoxes& tools) {
    QByteArray t = OneLine(tools.TxtCom());
    // A font command is recognised in any letter case.
    if (AsciiUpper(LineStart(t, 4)) == "FON=") {
        // The name fits a 32-byte line behind "LCFon=".
        const QString preset = DecodeCp1256(t.mid(4, 26));
        FontChoice initial;
        initial.family = preset;
        const std::optional<FontChoice> chosen = ctx.Dialogs.ChooseFont(initial);
        // A cancelled dialog, or a choice with an empty family, keeps the preset.
        const QString name = chosen && !chosen->family.isEmpty() ? chosen->family : preset;
        // The command is rewritten as "Fon=" plus the name, whatever case was typed. The
        // document's text font and the title font take the same name.
        t = "Fon=" + EncodeCp1256(name);
        ctx.Doc.TextFontName = name;
        tools.SetTitleFont(name);
    }
    // The box and the raw text both take the final text before the commit.
    ctx.Window.SetTxtCom(t);
    ctx.Window.SetRawText("LC" + t);
    ReplaceCursorLine(ctx);
}

}  // namespace nuvelo
