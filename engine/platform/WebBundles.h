#pragma once

namespace engine {

// The browser build's assets come in bundles: the start bundle before
// `main`, each further world's when it is first played (web/lucha-page.js
// fetches, checks and writes it into /assets).
class WebBundles {
public:
    enum class State { Ready, Downloading, Failed };

    // Whether world `world`'s files are in the file system; the first ask
    // starts the download. Failed is answered once (the page has said why);
    // the next ask tries again.
    static State World(int world);
};

}  // namespace engine
