#include "keys/key_dispatcher.h"

namespace nuvelo {

// The remote control of view mode (playback, speed, scrolling, play range,
// edit mode, open and exit). No key of it is bound yet: every key does nothing
// but the frame's focus request.
BlockEnd ViewModeKeys(KeyContext& /*ctx*/, KeyCall& /*call*/) { return BlockEnd::FollowUp; }

}  // namespace nuvelo
