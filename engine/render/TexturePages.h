#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// The atlas pages kept on disk (Texture::FromFile): a scene asks for the
// pages it draws, they are decoded in parallel, and the pages it neither
// asked for nor drew are released, first when it asks (before its own are
// decoded) and again after it has loaded. A page drawn without being asked
// for is decoded on its first draw. Pages a scene to come will ask for can be
// decoded ahead, in the background, while the scenes before it run.
class TexturePages {
public:
    // Marks the pages as used by the active scene, releases the tracked
    // pages it has not used, and decodes those asked for that are not in
    // memory on the shared worker pool, the calling thread helping; returns
    // when all are done. Each failure is logged naming its file and returned.
    static std::vector<const Texture*> Require(const std::vector<TexturePtr>& pages);
    // Starts decoding, on the shared worker pool, the pages not in memory and
    // returns at once. They are kept through scene changes until the scene
    // `forScene` loads; its Require then finds them decoded, or waits for the
    // ones still decoding. Main thread.
    static void Prefetch(const std::vector<TexturePtr>& pages, std::string_view forScene);
    // Lets scene changes release the page.
    static void Track(const TexturePtr& page);
    // Frees the tracked pages the active scene has not used; run after every
    // scene load of a runtime that has tracked or asked for pages.
    static void ReleaseUnused();
};

}  // namespace engine
