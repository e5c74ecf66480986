// librsvg and cairo, opened when a run is to draw a PNG or PDF rather than
// when the program starts: mapping and binding them and the forty libraries
// they bring was most of the start of every run, and nearly no run needs
// them.
#pragma once
#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <string>

namespace phipsi::render {

// The calls the drawing makes, each the library's own function.
struct RsvgLibrary {
    decltype(&rsvg_handle_new_from_data) handle_new_from_data = nullptr;
    decltype(&rsvg_handle_set_dpi) handle_set_dpi = nullptr;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) handle_get_intrinsic_size_in_pixels = nullptr;
    decltype(&rsvg_handle_render_document) handle_render_document = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_error_free) error_free = nullptr;
    decltype(&cairo_create) create = nullptr;
    decltype(&cairo_destroy) destroy = nullptr;
    decltype(&cairo_image_surface_create) image_surface_create = nullptr;
    decltype(&cairo_paint) paint = nullptr;
    decltype(&cairo_pdf_surface_create_for_stream) pdf_surface_create_for_stream = nullptr;
    decltype(&cairo_pdf_surface_set_metadata) pdf_surface_set_metadata = nullptr;
    decltype(&cairo_scale) scale = nullptr;
    decltype(&cairo_set_source_rgb) set_source_rgb = nullptr;
    decltype(&cairo_surface_destroy) surface_destroy = nullptr;
    decltype(&cairo_surface_finish) surface_finish = nullptr;
    decltype(&cairo_surface_flush) surface_flush = nullptr;
    decltype(&cairo_surface_status) surface_status = nullptr;
    decltype(&cairo_surface_write_to_png_stream) surface_write_to_png_stream = nullptr;

    std::string error;  // why the libraries could not be opened; the calls are null then
};

// The libraries opened, or why they cannot be. They stay open for the rest
// of the process (glib cannot be unloaded), so the calls stay valid.
RsvgLibrary open_rsvg_library();

}  // namespace phipsi::render
