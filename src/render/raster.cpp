/*
 * Renders an SVG to PNG or PDF bytes in memory through the librsvg and cairo functions of the
 * library passed in. Both entry points load the document, draw it on a white page and let cairo
 * hand its output to append, which collects it in the result's string. A failure at any checked
 * step comes back as a message with no bytes.
 */
#include "render/raster.hpp"

#include <cmath>
#include <memory>

#include "render/rsvg_library.hpp"

namespace phipsi::render {
namespace {

// One deleter for all three kinds of object. It keeps a pointer to the library, which must
// therefore outlive every handle, surface and context.
struct Unref {
    const RsvgLibrary* lib;
    void operator()(RsvgHandle* h) const { lib->object_unref(h); }
    void operator()(cairo_surface_t* s) const { lib->surface_destroy(s); }
    void operator()(cairo_t* c) const { lib->destroy(c); }
};

struct Loaded {
    std::unique_ptr<RsvgHandle, Unref> handle;
    double width = 0, height = 0;  // CSS pixels, 96 an inch
    std::string error;
};

Loaded load(const RsvgLibrary& lib, std::string_view svg)
{
    Loaded l{std::unique_ptr<RsvgHandle, Unref>(nullptr, Unref{&lib}), 0, 0, {}};
    GError* err = nullptr;
    l.handle.reset(lib.handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err));
    if (!l.handle) {
        // The message is copied into the string before the error that owns it is freed.
        l.error = err ? err->message : "not an SVG document";
        if (err) lib.error_free(err);
        return l;
    }
    // Set before the size is asked for, because lengths in physical units are turned into pixels
    // by it: 25.4 mm becomes 96.
    lib.handle_set_dpi(l.handle.get(), 96);
    if (!lib.handle_get_intrinsic_size_in_pixels(l.handle.get(), &l.width, &l.height))
        l.error = "the figure has no size";
    return l;
}

// Returns an empty string on success, otherwise the reason. The document is fitted to a viewport
// of the given size, in the context's current units.
std::string draw(const RsvgLibrary& lib, RsvgHandle* handle, cairo_t* cr, double width, double height)
{
    lib.set_source_rgb(cr, 1, 1, 1);
    lib.paint(cr);
    const RsvgRectangle viewport{0, 0, width, height};
    GError* err = nullptr;
    if (!lib.handle_render_document(handle, cr, &viewport, &err)) {
        std::string message = err ? err->message : "cannot be drawn";
        if (err) lib.error_free(err);
        return message;
    }
    return {};
}

// Cairo may call this many times, each with the next piece of the file; closure is the string that
// gathers them.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Rendered svg_to_png(const RsvgLibrary& lib, std::string_view svg, double dpi)
{
    Loaded l = load(lib, svg);
    if (!l.error.empty()) return {{}, l.error};
    // At 300 dpi the scale is 3.125, so a figure 96 pixels wide becomes 300.
    const double scale = dpi / 96;
    const int w = static_cast<int>(std::lround(l.width * scale)),
              h = static_cast<int>(std::lround(l.height * scale));
    if (w < 1 || h < 1 || w > 30000 || h > 30000)
        return {{}, "a " + std::to_string(w) + " x " + std::to_string(h) + " pixel image is too large"};
    std::unique_ptr<cairo_surface_t, Unref> surface(lib.image_surface_create(CAIRO_FORMAT_RGB24, w, h),
                                                    {&lib});
    // Declared after the surface, so the context is released first.
    std::unique_ptr<cairo_t, Unref> cr(lib.create(surface.get()), {&lib});
    if (std::string problem = draw(lib, l.handle.get(), cr.get(), w, h); !problem.empty())
        return {{}, problem};
    // Completes any pending drawing before the pixels are read for the PNG.
    lib.surface_flush(surface.get());
    Rendered r;
    if (lib.surface_write_to_png_stream(surface.get(), append, &r.bytes) != CAIRO_STATUS_SUCCESS)
        return {{}, "the PNG could not be made"};
    return r;
}

Rendered svg_to_pdf(const RsvgLibrary& lib, std::string_view svg, const std::string& title)
{
    Loaded l = load(lib, svg);
    if (!l.error.empty()) return {{}, l.error};
    // Declared outside the block below because the surface writes into r.bytes until it is
    // destroyed.
    Rendered r;
    {
        // Points: 72 an inch.
        const double w = l.width * 72 / 96, h = l.height * 72 / 96;
        std::unique_ptr<cairo_surface_t, Unref> surface(
            lib.pdf_surface_create_for_stream(append, &r.bytes, w, h), {&lib});
        lib.pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
        lib.pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "phipsiplot");
        lib.pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, "");
        std::unique_ptr<cairo_t, Unref> cr(lib.create(surface.get()), {&lib});
        // Lets draw work in CSS pixels on a page measured in points: 96 pixels come out as 72
        // points.
        lib.scale(cr.get(), 72.0 / 96, 72.0 / 96);
        if (std::string problem = draw(lib, l.handle.get(), cr.get(), l.width, l.height); !problem.empty())
            return {{}, problem};
        // The context goes before the surface is finished. Finishing writes out the rest of the
        // document through append, so the status is checked only after it.
        cr.reset();
        lib.surface_finish(surface.get());
        if (lib.surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return {{}, "the PDF could not be made"};
    }
    return r;
}

}  // namespace phipsi::render
