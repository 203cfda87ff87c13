// crosstown-edit: opens a scene or template in edit mode and runs editor commands on it.
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <sstream>

#include "app/launch.h"
#include "platform/core/application.h"
#include "tools/common/read_script.h"
#include "tools/edit/document.h"
#include "tools/edit/editor.h"

namespace {

/// A scratch folder for the run's saved values, so that editing never touches a player's save.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        // The process id keeps runs going on at the same time apart: process 4711 works in
        // crosstown-edit-4711.
        path = std::filesystem::temp_directory_path() / ("crosstown-edit-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        // Without ec a failed removal could throw, and an exception leaving a destructor ends the
        // program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

// Returns 0 when every command succeeded, 1 at the first that failed, and 2 when the script cannot
// be read, the file is missing or cannot be opened, or the application does not start.
int main(int argc, char** argv) {
    CLI::App cli{
        "Opens a scene or template file in edit mode, runs editor commands on it in order, and saves it\n"
        "when told to. Nothing runs of the game but what a command asks for; a failing command stops\n"
        "the run with a non-zero exit before any later save, and a save replaces the file whole or not\n"
        "at all. A file saved with no change is left as it was, and template uses stay uses."};
    std::string file, script, dataDir;
    std::vector<std::string> commands;
    bool verbose = false;
    cli.add_option("FILE", file, "The scene (assets/scenes/*.json) or template (assets/resources/**.json)")
        ->required();
    cli.add_option("-e,--command", commands, "A command to run; may be given many times");
    cli.add_option("--script", script, "A file of commands, one a line, or - for standard input");
    cli.add_option("--data-dir", dataDir,
                   "Keep what commands write to the game's data folder here (else a scratch folder)");
    cli.add_flag("-v,--verbose", verbose,
                 "Show the game's log lines of every level, not only warnings and errors");
    cli.footer(ct::Editor::Help());
    CLI11_PARSE(cli, argc, argv);

    // Commands given with -e run first and the script's lines after them, whichever option came
    // first.
    std::vector<std::string> lines = commands;
    if (!script.empty()) {
        const auto text = ct::ReadScript(script);
        if (!text) {
            std::fprintf(stderr, "crosstown-edit: cannot read %s\n", script.c_str());
            return 2;
        }
        std::istringstream in(*text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    // An empty script also ends up here, while a script of one blank line already counts as a
    // command.
    if (lines.empty()) lines.push_back("list");

    std::error_code ec;
    // Tested before the application starts, so a mistyped path costs no startup.
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::fprintf(stderr, "crosstown-edit: no file %s\n", file.c_str());
        return 2;
    }
    // Must stay declared before app: locals are destroyed in reverse order, so the folder is
    // removed only after the application using it is gone.
    ScratchDir scratch;
    ct::LaunchOptions options;
    options.dataDir = dataDir.empty() ? scratch.path : std::filesystem::path(dataDir);
    options.seed = 1;
    options.headless = true;
    options.editMode = true;
    std::string error;
    auto app = ct::StartApplication(options, error);
    if (!app) {
        std::fprintf(stderr, "crosstown-edit: %s\n", error.c_str());
        return 2;
    }
    app->log.SetConsoleEcho(false);
    // Added after the start, so lines logged during startup do not pass through this filter.
    app->log.AddSink([verbose](const ct::LogLine& line) {
        if (verbose || line.level >= ct::LogLevel::Warning) std::fprintf(stderr, "%s\n", line.text.c_str());
    });

    ct::EditDocument document;
    if (!document.Open(file, error)) {
        std::fprintf(stderr, "crosstown-edit: %s\n", error.c_str());
        return 2;
    }
    ct::Editor editor(document);
    // A save that ran before the failing command stays on disk.
    for (const std::string& line : lines)
        if (!editor.Run(line)) return 1;
    return 0;
}
