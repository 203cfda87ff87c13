#include "monetisation/sdk_component.h"

namespace ct {
CT_COMPONENT(SDKComponent);
}  // namespace ct
