/*
 * Binds the drawing functions at run time: both shared libraries are opened first, then each
 * function pointer of the returned struct is filled by symbol name. The outcome is all or nothing.
 * Either every pointer is set and the error text is empty, or the error says what failed and every
 * pointer is null, so a caller can test the error alone.
 */
#include "render/rsvg_library.hpp"

#include <dlfcn.h>

namespace phipsi::render {
namespace {

// The run-time names of the libraries the Debian packages librsvg2-2 and
// libcairo2 install, the ones the headers were compiled against.
constexpr const char* rsvg_name = "librsvg-2.so.2";
constexpr const char* cairo_name = "libcairo.so.2";

template <class F>
bool find(void* library, const char* symbol, F& function, std::string& error)
{
    // dlsym knows no types, so the cast trusts F, deduced from the member passed in; a symbol name
    // must be paired with the member declared from that same function.
    function = reinterpret_cast<F>(dlsym(library, symbol));
    // Only the first failed lookup writes its message; later ones find the text filled and leave
    // it.
    if (!function && error.empty()) error = std::string("no ") + symbol + " in the drawing libraries";
    return function != nullptr;
}

}  // namespace

RsvgLibrary open_rsvg_library()
{
    RsvgLibrary l;
    void* rsvg = dlopen(rsvg_name, RTLD_NOW | RTLD_LOCAL);
    // Cairo is tried only once librsvg is open, so dlerror below describes the library that the
    // message names.
    void* cairo = rsvg ? dlopen(cairo_name, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!rsvg || !cairo) {
        const char* why = dlerror();
        l.error = std::string("cannot open ") + (rsvg ? cairo_name : rsvg_name) +
                  (why ? std::string(" (") + why + ")" : std::string());
        return l;
    }
    // The single & does not short-circuit, so every lookup runs even after one has failed.
    std::string& e = l.error;
    // glib's two calls are reached through librsvg, which links glib.
    const bool all =
        find(rsvg, "rsvg_handle_new_from_data", l.handle_new_from_data, e) &
        find(rsvg, "rsvg_handle_set_dpi", l.handle_set_dpi, e) &
        find(rsvg, "rsvg_handle_get_intrinsic_size_in_pixels", l.handle_get_intrinsic_size_in_pixels, e) &
        find(rsvg, "rsvg_handle_render_document", l.handle_render_document, e) &
        find(rsvg, "g_object_unref", l.object_unref, e) & find(rsvg, "g_error_free", l.error_free, e) &
        find(cairo, "cairo_create", l.create, e) & find(cairo, "cairo_destroy", l.destroy, e) &
        find(cairo, "cairo_image_surface_create", l.image_surface_create, e) &
        find(cairo, "cairo_paint", l.paint, e) &
        find(cairo, "cairo_pdf_surface_create_for_stream", l.pdf_surface_create_for_stream, e) &
        find(cairo, "cairo_pdf_surface_set_metadata", l.pdf_surface_set_metadata, e) &
        find(cairo, "cairo_scale", l.scale, e) & find(cairo, "cairo_set_source_rgb", l.set_source_rgb, e) &
        find(cairo, "cairo_surface_destroy", l.surface_destroy, e) &
        find(cairo, "cairo_surface_finish", l.surface_finish, e) &
        find(cairo, "cairo_surface_flush", l.surface_flush, e) &
        find(cairo, "cairo_surface_status", l.surface_status, e) &
        find(cairo, "cairo_surface_write_to_png_stream", l.surface_write_to_png_stream, e);
    // A fresh struct carries over the message alone, dropping the pointers already found.
    if (!all) return RsvgLibrary{.error = e};
    return l;
}

}  // namespace phipsi::render
