#pragma once
// The one key handler of the score picture. Every key pressed on the picture,
// every palette click and the end of New enter KeyDown with a key code and a
// shift state (Shift 1, Ctrl 2, Alt 4); the blocks of keys by mode and
// modifier run inside one frame that guards, resets and follows up.

#include <functional>

#include "keys/key_codes.h"
#include "keys/key_ports.h"

namespace nuvelo {

struct ClipboardKeyContext;
struct EditContext;


// The follow-up of one key: what the window does after the key's block.
enum class FollowUp {
    // The cursor moved: the window brought in line with the cursor line.
    CursorMoved = -1,
    // An uncommitted header tempo display waits in the raw-text box: commit it.
    WriteBack = -2,
    // The score lines were replaced: full redraw and cursor refresh.
    ScoreReplaced = -3,
    // The default: the raw-text box takes the pen line.
    KeepPen = -4,
};

// One invocation of the handler. A key pressed while an outer key is still
// running (inside a playback) has its own.
struct KeyCall {
    int KeyCode = 0;
    int Shift = 0;
    FollowUp PostKeyAction = FollowUp::KeepPen;
};

// What the handler's blocks share across invocations.
struct KeyContext {
    EditContext& Edit;
    KeyCommands& Commands;
    // False at the start of every key; when a key of edit mode leaves it true,
    // the palette is relit at the end.
    bool KeyHandled = false;
    // Undo, redo, select-all and the clipboard; null leaves their keys unbound.
    ClipboardKeyContext* ClipboardKeys = nullptr;
};

// How a block ends.
enum class BlockEnd {
    // Follow-up, relight and focus run after it.
    FollowUp,
    // The handler ends at once: the key's commit has refreshed and taken the focus.
    EndHandler,
};

using KeyBlock = std::function<BlockEnd(KeyContext&, KeyCall&)>;

// The blocks of keys. View mode: the keys of modifier states 0, 1 and 2
// (any other state does nothing). Edit mode: one block by the whole modifier
// value (Shift alone 1, Ctrl alone 2, Alt alone 4, every other value plain).
BlockEnd ViewModeKeys(KeyContext& ctx, KeyCall& call);
BlockEnd EditShiftKeys(KeyContext& ctx, KeyCall& call);
BlockEnd EditCtrlKeys(KeyContext& ctx, KeyCall& call);
BlockEnd EditAltKeys(KeyContext& ctx, KeyCall& call);
BlockEnd EditPlainKeys(KeyContext& ctx, KeyCall& call);

struct KeyBlocks {
    KeyBlock ViewMode = ViewModeKeys;
    KeyBlock Shift = EditShiftKeys;
    KeyBlock Ctrl = EditCtrlKeys;
    KeyBlock Alt = EditAltKeys;
    KeyBlock Plain = EditPlainKeys;
};

// While the cursor stands before the first element only these keys act.
bool PassesCursorGuard(int keyCode);

// Keys of edit mode whose work changes the score lines. While a playback
// runs they wait until it has stopped and returned, so that the walking
// player never reads lines moved under it.
bool ChangesScoreLines(int keyCode, int shift);

// Form1.Pic.KeyDown.
class KeyDispatcher {
public:
    // Nothing is owned; ctx and commands outlive the dispatcher.
    KeyDispatcher(EditContext& ctx, KeyCommands& commands, KeyBlocks blocks = {});
    KeyDispatcher(const KeyDispatcher&) = delete;
    KeyDispatcher& operator=(const KeyDispatcher&) = delete;

    void KeyDown(int keyCode, int shift);

    KeyContext& Context() { return ctx_; }
    KeyBlocks& Blocks() { return blocks_; }

private:
    void EditModeKey(KeyCall& call);
    KeyBlock& EditBlockFor(int shift);

    KeyContext ctx_;
    KeyBlocks blocks_;
};

// The follow-ups, run by the frame by PostKeyAction; usable alone by tests.
// The window in line with the cursor line, without commit or redraw.
void SyncCursorLine(EditContext& ctx, KeyCommands& commands);
// Full redraw after the score lines were replaced, then the cursor refresh.
void RebuildAfterReplace(EditContext& ctx, KeyCommands& commands);
// The header tempo display in the raw-text box committed on the cursor line.
void WriteBackRawLine(EditContext& ctx);

}  // namespace nuvelo
