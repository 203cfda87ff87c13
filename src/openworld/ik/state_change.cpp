#include "openworld/ik/state_change.h"

namespace ct {

CT_STATE_BEHAVIOUR(StateChange);

}  // namespace ct
