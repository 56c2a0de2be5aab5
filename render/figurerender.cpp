#include "figurerender.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <png.h>

#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace {

using SurfaceOwner = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextOwner = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

[[noreturn]] void CairoFailed(cairo_status_t status) {
    throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(status));
}

void CheckSurface(cairo_surface_t* surface) {
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        CairoFailed(cairo_surface_status(surface));
}

void SetColor(cairo_t* cr, FigureColor color) {
    cairo_set_source_rgb(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
}

void FillAndStroke(cairo_t* cr, const std::optional<FigureColor>& fill,
                   const std::optional<FigureColor>& stroke, double strokeWidth) {
    if (fill) {
        SetColor(cr, *fill);
        cairo_fill_preserve(cr);
    }
    if (stroke) {
        SetColor(cr, *stroke);
        cairo_set_line_width(cr, strokeWidth);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
}

void DrawBands(cairo_t* cr, const FigureImage& bands) {
    if (bands.columns <= 0 || bands.rows <= 0) return;
    const SurfaceOwner image(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, bands.columns, bands.rows),
        cairo_surface_destroy);
    CheckSurface(image.get());
    cairo_surface_flush(image.get());
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    const std::uint8_t* rgb = bands.rgb.data();
    for (int y = 0; y < bands.rows; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < bands.columns; ++x, rgb += 3)
            row[x] = std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
    }
    cairo_surface_mark_dirty(image.get());
    cairo_save(cr);
    cairo_translate(cr, bands.x, bands.y);
    cairo_scale(cr, bands.width / bands.columns, bands.height / bands.rows);
    cairo_set_source_surface(cr, image.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, bands.columns, bands.rows);
    cairo_fill(cr);
    cairo_restore(cr);
}

struct ItemPainter {
    cairo_t* cr;

    void operator()(const FigurePath& path) const {
        if (path.points.empty()) return;
        for (const FigurePoint point : path.points) cairo_line_to(cr, point.x, point.y);
        if (path.closed) cairo_close_path(cr);
        FillAndStroke(cr, path.fill, path.stroke, path.strokeWidth);
    }
    void operator()(const FigureCircle& circle) const {
        cairo_new_sub_path(cr);
        cairo_arc(cr, circle.centre.x, circle.centre.y, circle.radius, 0, 2 * M_PI);
        FillAndStroke(cr, circle.fill, circle.stroke, circle.strokeWidth);
    }
    void operator()(const FigureText& text) const {
        const double shift = text.anchor == TextAnchor::Start    ? 0
                             : text.anchor == TextAnchor::Middle ? text.width / 2
                                                                 : text.width;
        cairo_set_font_size(cr, text.size);
        SetColor(cr, text.color);
        cairo_move_to(cr, text.at.x - shift, text.at.y);
        cairo_show_text(cr, text.text.c_str());
        cairo_new_path(cr);
    }
};

void Draw(cairo_t* cr, const FigureDescription& figure) {
    // White paper, so that the figure reads the same on a dark page.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    DrawBands(cr, figure.bands);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_select_font_face(cr, kFigureFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // Cairo resolves the font once per process with the options of its first use, and
    // the surfaces' defaults differ: the same options everywhere keep a picture's pixels
    // the same whatever the process drew before.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    for (const FigureItem& item : figure.items) std::visit(ItemPainter{cr}, item.shape);
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void Paint(cairo_surface_t* surface, const FigureDescription& figure, double scale) {
    CheckSurface(surface);
    const ContextOwner cr(cairo_create(surface), cairo_destroy);
    cairo_scale(cr.get(), scale, scale);
    Draw(cr.get(), figure);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) CairoFailed(cairo_status(cr.get()));
}

// libpng reports errors by longjmp: nothing with a destructor lives between setjmp and
// the calls that may jump.
struct PngWrite {
    std::string bytes;
    std::string error;
};

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<PngWrite*>(png_get_io_ptr(png))
        ->bytes.append(reinterpret_cast<char*>(data), length);
}

void FlushPng(png_structp) {}

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
    static_cast<PngWrite*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// The image surface's RGB24 pixels (0x00RRGGBB words) as an 8-bit RGB PNG.
bool WritePng(PngWrite& out, cairo_surface_t* image, std::vector<png_bytep>& rows) {
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) rows[y] = data + static_cast<std::size_t>(y) * stride;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendPng, FlushPng);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const auto perMetre = static_cast<png_uint_32>(std::lround(kFigurePngDpi / 0.0254));
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // Cairo keeps each pixel as a native-endian word 0x00RRGGBB.
    if constexpr (std::endian::native == std::endian::little) png_set_bgr(png);
    png_set_filler(
        png, 0, std::endian::native == std::endian::little ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string RenderPng(const FigureDescription& figure) {
    const double scale = kFigurePngDpi / 72;
    const int width = static_cast<int>(std::ceil(figure.width * scale - 1e-9));
    const int height = static_cast<int>(std::ceil(figure.height * scale - 1e-9));
    const SurfaceOwner surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                               cairo_surface_destroy);
    Paint(surface.get(), figure, scale);
    cairo_surface_flush(surface.get());
    PngWrite out;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    if (!WritePng(out, surface.get(), rows))
        throw std::runtime_error("libpng: " + (out.error.empty() ? "out of memory" : out.error));
    return std::move(out.bytes);
}

}  // namespace

std::string RenderFigure(const FigureDescription& figure, FigureFormat format) {
    if (format == FigureFormat::Png) return RenderPng(figure);
    std::string bytes;
    cairo_surface_t* surface =
        format == FigureFormat::Svg
            ? cairo_svg_surface_create_for_stream(AppendBytes, &bytes, figure.width, figure.height)
            : cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, figure.width, figure.height);
    const SurfaceOwner owned(surface, cairo_surface_destroy);
    if (format == FigureFormat::Svg)
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    Paint(surface, figure, 1);
    cairo_surface_finish(surface);
    CheckSurface(surface);
    return bytes;
}
