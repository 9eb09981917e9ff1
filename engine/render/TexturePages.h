#pragma once
#include <cstddef>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// The atlas pages kept on disk (Texture::FromFile): a scene asks for the
// pages it draws, they are decoded in parallel, and after every scene load
// the pages that scene neither asked for nor drew are released. A page drawn
// without being asked for is decoded on its first draw.
class TexturePages {
public:
    // Marks the pages as used by the active scene and decodes those not in
    // memory on the shared worker pool, the calling thread helping; returns
    // when all are done. Each failure is logged naming its file and returned.
    static std::vector<const Texture*> Require(const std::vector<TexturePtr>& pages);
    // Lets scene changes release the page.
    static void Track(const TexturePtr& page);
    // Frees the tracked pages the active scene has not used; run after every
    // scene load.
    static void ReleaseUnused();
};

}  // namespace engine
