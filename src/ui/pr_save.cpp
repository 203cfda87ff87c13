/*
 * Registers the component, whose behaviour is written inline in its header.
 */
#include "ui/pr_save.h"

namespace ct {
CT_COMPONENT(PRSave);
}
