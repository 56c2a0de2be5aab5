#include "rgbimage.h"

#include <png.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "colorchannels.h"

RgbImage::RgbImage(std::uint32_t width, std::uint32_t height) : width_(width), height_(height) {
    if (width == 0 || height == 0 || width > kMaxWidth)
        throw std::length_error("a PNG cannot be " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels");
    rgb_.resize(std::size_t{width} * height * 3);
}

void RgbImage::SetPixel(std::uint32_t x, std::uint32_t y, ColorValue color) {
    std::uint8_t* pixel = &rgb_[(std::size_t{y} * width_ + x) * 3];
    pixel[0] = RedOf(color);
    pixel[1] = GreenOf(color);
    pixel[2] = BlueOf(color);
}

void RgbImage::WritePng(OutputFile& file) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width_;
    image.height = height_;
    image.format = PNG_FORMAT_RGB;
    const auto stride = static_cast<png_int_32>(width_ * 3);
    errno = 0;
    if (!png_image_write_to_stdio(&image, file.Stream(), 0, rgb_.data(), stride, nullptr)) {
        const int error = errno;
        const std::string message = image.message;
        png_image_free(&image);
        if (error) file.Fail(error);
        file.Fail(message);
    }
}
