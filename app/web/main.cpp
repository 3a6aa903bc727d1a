// The game in a browser page (the WebAssembly build): the page's address is the command line
// (?autoplay=1&seed=1, see app/WebQuery.h), the assets are packed beside the program under /assets,
// and the preferences live in /data, which storage.js keeps in the browser's IndexedDB. The browser
// calls back once per display frame; each callback is one frame of the window run, and every save
// of the preferences is copied to the browser's storage.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/GameRun.h"
#include "app/WebQuery.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace {

constexpr const char* AssetsDirectory = "/assets";
constexpr const char* DataDirectory = "/data";

// Everything the frame callback needs; it lives as long as the page.
struct BrowserRun {
    std::unique_ptr<GameRun> run;
    std::uint64_t savesCopied = 0;
    bool firstFramePresented = false;
};

BrowserRun* g_browser = nullptr;

void CopySavesToBrowserStorage(BrowserRun& browser) {
    const std::uint64_t saves = browser.run->Prefs().SavesWritten();
    if (saves == browser.savesCopied) return;
    browser.savesCopied = saves;
    EM_ASM(Module.kunaiStorage.persist(););
}

void Frame() {
    BrowserRun& browser = *g_browser;
    const bool more = browser.run->RunWindowFrame();
    if (!browser.firstFramePresented) {
        browser.firstFramePresented = true;
        // Milliseconds since the page's navigation began (performance.now()).
        std::printf("web: first frame at %.0f ms\n", emscripten_get_now());
        std::fflush(stdout);
    }
    if (!more) {
        const int exitCode = browser.run->CloseWindow();
        CopySavesToBrowserStorage(browser);
        std::printf("web: run ended (exit code %d)\n", exitCode);
        std::fflush(stdout);
        emscripten_cancel_main_loop();
        return;
    }
    CopySavesToBrowserStorage(browser);
}

}  // namespace

int main() {
    std::vector<std::string> words{"kunai-race", std::string("--assets-dir=") + AssetsDirectory,
                                   std::string("--data-dir=") + DataDirectory};
    const char* query = emscripten_run_script_string("location.search");
    WebArguments page = ArgumentsFromQuery(query ? query : "");
    for (std::string& word : page.arguments) words.push_back(std::move(word));
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());

    CommandLine command;
    if (const std::optional<int> exitCode =
            ParseCommandLine(static_cast<int>(argv.size()), argv.data(), command)) {
        EM_ASM(if (Module.onGameFailed) Module.onGameFailed($0);, *exitCode);
        return *exitCode;
    }
    Engine::Log::SetTerminalLevel(command.logLevel);
    for (const std::string& ignored : page.ignored)
        Engine::Log::Warning("Web: the address parameter '" + ignored + "' is not an option of the game");

    int exitCode = ExitCode::Ok;
    auto browser = std::make_unique<BrowserRun>();
    browser->run = GameRun::Build(std::move(command), exitCode);
    if (!browser->run || !browser->run->OpenWindow(exitCode)) {
        EM_ASM(if (Module.onGameFailed) Module.onGameFailed($0);, exitCode);
        return exitCode;
    }
    browser->savesCopied = browser->run->Prefs().SavesWritten();
    g_browser = browser.release();
    // 0: at the browser's display rate. The call does not return: main's frame is left for the
    // browser's event loop, which is why the run lives on the heap.
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
