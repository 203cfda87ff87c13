#pragma once
// The development tools' scripts: a file, or standard input for "-".
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace ct {

/// The whole text of the script at `path` ("-" reads standard input); none when the file can't be read.
inline std::optional<std::string> ReadScript(const std::string& path) {
    std::stringstream text;
    if (path == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        text << in.rdbuf();
    }
    return text.str();
}

}  // namespace ct
