#include "platform/tree/shared_tween.h"

namespace ct {
CT_SHARED_KIND(SharedTween);
}  // namespace ct
