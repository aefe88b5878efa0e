#pragma once
#include <QByteArray>
#include <QString>

namespace nuvelo {

struct EditContext;

// What the Text Tool, the Command Tool and the label hover need of the window
// beyond EditWindow. Texts are score-line bytes (Windows-1256).
class ToolBoxes {
public:
    virtual ~ToolBoxes() = default;
    // TextF6's text as it stands (before the key being pressed reaches it).
    virtual QByteArray TextF6() const = 0;
    // The checked option OptF6(0..5).
    virtual int CheckedOptF6() const = 0;
    virtual void FocusTextF6() = 0;
    virtual QByteArray TxtCom() const = 0;
    // The title label and the title box take this font.
    virtual void SetTitleFont(const QString& name) = 0;
    // The help box HpLb.
    virtual void SetHelpText(const QString& text) = 0;
};

// The key code of Enter.
inline constexpr int EnterKey = 13;

// A text box's text as one score line: line breaks at its end dropped, the
// others made blanks. A line break would split the line in the score file.
QByteArray OneLine(QByteArray text);

// The wave-position mark's number: the recording's position in 6000ths of a
// minute at the shown tempo, eighth notes counted.
int WavePositionMark(const EditContext& ctx);

// Each key handler runs before the key's character reaches its box, so the
// raw-text box gets the text as it was before the key. Returns true when the
// key was Enter: the line is committed and the key must not reach the box.
bool TextF6_KeyDown(EditContext& ctx, ToolBoxes& tools, int keyCode);
bool TxtCom_KeyDown(EditContext& ctx, ToolBoxes& tools, int keyCode);
bool RCDTxt_KeyDown(EditContext& ctx, int keyCode);

// The Text Tool's OK: the box's text behind the checked option's prefix, committed.
void CmdTextF6_Click(EditContext& ctx, ToolBoxes& tools);
// A position option chosen: the text box takes the focus in edit mode.
void OptF6_Click(EditContext& ctx, ToolBoxes& tools, int index);
// A row of ListLC chosen: the command box takes its key unless it holds that key already.
void ListLC_Click(EditContext& ctx, ToolBoxes& tools, int row);
// The Command Tool's OK; a font command asks for the font first.
void CmdOkCom_Click(EditContext& ctx, ToolBoxes& tools);

}  // namespace nuvelo
