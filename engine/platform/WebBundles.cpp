#ifdef __EMSCRIPTEN__
#include "engine/platform/WebBundles.h"

#include <emscripten.h>

namespace engine {

WebBundles::State WebBundles::World(int world) {
    const int state = EM_ASM_INT({ return Module.luchaWorld($0); }, world);
    return state > 0 ? State::Ready : (state == 0 ? State::Downloading : State::Failed);
}

}  // namespace engine
#endif
