#pragma once

#include <cstdint>
#include <vector>

#include "bandcolor.h"
#include "outputfile.h"

// A picture held as one buffer of 8-bit RGB triples, row by row.
class RgbImage {
public:
    // Raises std::length_error for a size that no PNG can have.
    RgbImage(std::uint32_t width, std::uint32_t height);

    void SetPixel(std::uint32_t x, std::uint32_t y, ColorValue color);
    // Writes the picture as a PNG to the file's stream.
    void WritePng(OutputFile& file) const;

    // The largest width a PNG row of RGB triples can have for the image writer.
    static constexpr std::uint32_t kMaxWidth = 0x7FFFFFFF / 3;

private:
    std::uint32_t width_;
    std::uint32_t height_;
    std::vector<std::uint8_t> rgb_;
};
