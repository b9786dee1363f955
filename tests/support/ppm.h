// A canvas as a binary PPM (P6, maxval 255), the form the screenshot scripts turn into PNGs.
#pragma once

#include <filesystem>

#include "draw/canvas.h"

namespace vellicor::testing {

// Writes the canvas's colours (alpha dropped); false when the file cannot be written whole.
bool write_ppm(const Canvas& canvas, const std::filesystem::path& path);

}  // namespace vellicor::testing
