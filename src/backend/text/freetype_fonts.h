#pragma once
// The canvas's fonts from FreeType: Roboto Regular and Bold.
#include <filesystem>
#include <memory>

#include "platform/canvas/font.h"

namespace ct {

/// The face of a weight from the font folder (Roboto's, where the system keeps it); none when the file
/// is missing or unreadable.
std::unique_ptr<FontFace> OpenFreeTypeFace(FontStyle style, const std::filesystem::path& folder = {});

/// Gives the running game's canvases these faces.
void InstallFreeTypeFonts();

}  // namespace ct
