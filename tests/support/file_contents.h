// Reading back what the viewer wrote, for the tests of its files: a file's
// bytes, and a PNG's pixels through libpng.
#pragma once

#include <png.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_files {

inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

// The PNG's pixels row by row, three bytes each in libpng's format (such as
// PNG_FORMAT_RGB or PNG_FORMAT_BGR); false if it is no PNG.
inline bool ReadPng(const std::string& path, png_uint_32 format, int* width, int* height,
                    std::vector<uint8_t>* pixels) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = format;
    pixels->assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr))
        return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return true;
}

} // namespace testing_files
