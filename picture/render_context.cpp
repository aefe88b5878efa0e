/*
 * Decides the edit view from EditorMode: value 1 means edit view.
 */
#include "picture/render_context.h"

#include "score/edit_state.h"

namespace nuvelo {

bool InEditView(const RenderContext& rc) { return rc.Edit.EditorMode == 1; }

}  // namespace nuvelo
