// The view as it is shown, and PNG files of it written with libpng into a
// temporary file beside the target, renamed over it once complete.
#include "app/snapshot.h"

#include "app/files.h"
#include "plot/overlay.h"

#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <vector>

namespace {

// libpng reports its errors through a jump back into WritePngFile.
void PngFailed(png_structp png, png_const_charp) {
    longjmp(png_jmpbuf(png), 1);
}

void PngWarned(png_structp, png_const_charp) {}

// The picture into an open file; false when libpng or the file failed, with
// errno as the file left it.
bool WritePngFile(FILE* file, const Picture& picture) {
    // The picture's own rows, blue, green, red: libpng turns each into red,
    // green, blue in a row of its own as it writes it (PNG_TRANSFORM_BGR), so
    // the pixels are only read.
    std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(picture.pixels.data()) +
                                       static_cast<size_t>(y) * picture.width * 3;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarned);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_BGR, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

bool ShownView(Picture* shown) {
    const Picture* held = HeldForView();
    if (held == nullptr || held->width <= 0 || held->height <= 0)
        return false;
    *shown = *held;
    ComposeOverlay(*shown);
    return true;
}

bool WritePng(const Picture& picture, const std::string& path, Text* problem) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 3) {
        *problem = u"Es gibt kein Bild zu speichern.";
        return false;
    }
    // The temporary file beside the target, so that the rename stays on
    // its file system.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0) {
        *problem = FileProblemText(errno);
        return false;
    }
    // mkstemp makes the file for its owner alone; a picture is for others
    // to read as any new file is.
    fchmod(descriptor, 0666 & ~CurrentUmask());
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        *problem = FileProblemText(errno);
        close(descriptor);
        unlink(temporary.c_str());
        return false;
    }
    errno = 0;
    bool written = WritePngFile(file, picture) && fflush(file) == 0 && !ferror(file);
    int error = errno;
    if (fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        *problem =
            error != 0 ? FileProblemText(error) : Text(u"Das PNG ließ sich nicht schreiben.");
        return false;
    }
    return true;
}
