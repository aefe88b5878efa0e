/*
 * Tells whether a glyph target draws the edit view, judged from its edit state.
 */
#include "picture/glyph_target.h"

#include "score/edit_state.h"

namespace nuvelo {

bool InEditView(const GlyphTarget& target) { return InEditMode(target.Edit); }

}  // namespace nuvelo
