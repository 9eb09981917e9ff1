#include <cstdlib>
#include <iostream>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/HeapPolicy.h"
#include "engine/tasks/WorkerPool.h"

int main(int argc, char** argv) {
    engine::HeapPolicy::ReturnLargeBlocksToTheSystem();
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "lucha-link: " << parsed.error << "\n\n" << app::UsageText();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << "Lucha Link " LUCHA_VERSION "\n";
        return 0;
    }
#ifdef __EMSCRIPTEN__
    // The browser's loop outlives main(), and main's stack with it.
    return (new app::Application(std::move(parsed.options)))->Run();
#else
    int code = 0;
    {
        app::Application application(std::move(parsed.options));
        code = application.Run();
        // Quitting ends the transfers under way: shutting down waits for no server.
        engine::HttpClient::CancelAll();
    }
    // The exit handlers tear down the TLS library: no worker may still be in it.
    if (!engine::WorkerPool::ShutdownAll(std::chrono::seconds(3))) {
        std::cerr << "lucha-link: a worker task did not end in time; leaving without the exit handlers\n";
        std::_Exit(code);
    }
    return code;
#endif
}
