// Scales the generated application icon down to the sizes desktops look for
// in the hicolor theme: <out>/<N>x<N>/apps/<name>.png for each size given.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: icon-sizes ICON.png OUT_DIR NAME SIZE...\n");
        return 2;
    }
    cairo_surface_t* source = cairo_image_surface_create_from_png(argv[1]);
    if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "icon-sizes: cannot read %s: %s\n", argv[1],
                     cairo_status_to_string(cairo_surface_status(source)));
        return 1;
    }
    const int from = cairo_image_surface_get_width(source);
    for (int i = 4; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 4096) {
            std::fprintf(stderr, "icon-sizes: bad size %s\n", argv[i]);
            return 2;
        }
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[2]) / dim / "apps";
        std::filesystem::create_directories(dir);
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* cr = cairo_create(out);
        const double scale = double(size) / from;
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, source, 0, 0);
        // A box filter averages every source pixel at strong reductions (256 to 16).
        cairo_pattern_set_filter(cairo_get_source(cr), scale < 0.5 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BEST);
        cairo_paint(cr);
        cairo_destroy(cr);
        const std::filesystem::path file = dir / (std::string(argv[3]) + ".png");
        const cairo_status_t st = cairo_surface_write_to_png(out, file.c_str());
        cairo_surface_destroy(out);
        if (st != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "icon-sizes: cannot write %s: %s\n", file.c_str(), cairo_status_to_string(st));
            return 1;
        }
    }
    cairo_surface_destroy(source);
    return 0;
}
