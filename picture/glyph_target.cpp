#include "picture/glyph_target.h"

#include "score/edit_state.h"

namespace nuvelo {

bool InEditView(const GlyphTarget& target) { return target.Edit.EditorMode == 1; }

}  // namespace nuvelo
