#pragma once
// Reading files whole, and walking the game's own sources, for the tests that check what the code names.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace ct::test {

/// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Calls `visit(path, text)` for every .cpp and .h file of the game's sources but the one named `skip`
/// (the list that a test checks the sources against).
template <class Visit>
void ForEachSourceFile(std::string_view skip, Visit&& visit) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CROSSTOWN_SOURCE_DIR)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        if (entry.path().filename() == skip) continue;
        visit(entry.path(), ReadFile(entry.path()));
    }
}

}  // namespace ct::test
