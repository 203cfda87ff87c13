/*
 * Both components act once, at start: one marks its object as kept, the other requests "Cover"
 * through "Loading".
 */
#include "foundation/scene/start_up.h"

#include "foundation/scene/loading.h"
#include "platform/scene/scene.h"

namespace ct {

void DontDestoryOnLoad::OnStart() { SceneManager::DontDestroyOnLoad(gameObject()); }
void test::OnStart() { Loading::LoadScene("Cover", "Loading"); }

CT_COMPONENT(DontDestoryOnLoad);
CT_COMPONENT(test);

}  // namespace ct
