/*
 * Builds one large picture from the PNG and JPEG files of a folder: a grid 16 cells wide, each
 * cell showing a picture, shrunk if needed, above a strip with its file name. PNG files go through
 * cairo's own reader and .jpg files through libjpeg, but both arrive as cairo surfaces, so the
 * painting loop treats them alike. Whoever calls the loader owns the surface; the grid loop
 * destroys each one before it loads the next, so large folders don't pile up in memory. Raw cairo
 * calls count y from the top, while Canvas text counts it from the bottom.
 */
#include "contact_sheet.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "canvas.h"

namespace fs = std::filesystem;

namespace art {

namespace {

cairo_surface_t* loadJpeg(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    // Set between reading the header, which picks a default, and starting the decoder; the row
    // buffer relies on three bytes per pixel.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    int w = static_cast<int>(d.output_width), h = static_cast<int>(d.output_height);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    while (d.output_scanline < d.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = static_cast<int>(d.output_scanline);
        JSAMPROW rp = row.data();
        jpeg_read_scanlines(&d, &rp, 1);
        // Rows are found by the stride, which cairo may pad. Each pixel is one 32-bit word, so
        // 255, 128, 0 becomes 0xffff8000.
        auto* dst = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            dst[x] = 0xff000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
    }
    // The pixels were written behind cairo's back, so it must be told before the surface is used.
    cairo_surface_mark_dirty(s);
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return s;
}

}  // namespace

cairo_surface_t* loadPicture(const std::string& path) {
    cairo_surface_t* s = fs::path(path).extension() == ".jpg"
                             ? loadJpeg(path)
                             : cairo_image_surface_create_from_png(path.c_str());
    // Cairo's PNG reader reports failure through an error surface rather than null; it's turned
    // into null here so that callers have one test.
    if (s && cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        s = nullptr;
    }
    return s;
}

bool writeContactSheet(const std::string& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        auto ext = e.path().extension().string();
        // Leaves out the sheet of an earlier run, which would otherwise appear inside the new one.
        if ((ext == ".png" || ext == ".jpg") && e.path().filename() != "contact_sheet.png" &&
            e.path().filename().string().rfind("preview_", 0) != 0)
            files.push_back(e.path());
    }
    // Directory order is unspecified; sorting keeps the layout the same between runs.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "contact sheet: no pictures in %s\n", dir.c_str());
        return false;
    }
    const int cell = 220, label = 28, cols = 16;
    // Rounds up: 17 files give (17 + 15) / 16 = 2 rows.
    int rows = static_cast<int>((files.size() + cols - 1) / cols);
    Canvas sheet(cols * cell, rows * (cell + label));
    cairo_t* cr = sheet.cr();
    // A checkerboard shows where pictures are transparent.
    for (int y = 0; y < sheet.h(); y += 16)
        for (int x = 0; x < sheet.w(); x += 16) {
            bool dark = ((x / 16) + (y / 16)) % 2;
            cairo_set_source_rgb(cr, dark ? 0.55 : 0.65, dark ? 0.55 : 0.65, dark ? 0.58 : 0.68);
            cairo_rectangle(cr, x, y, 16, 16);
            cairo_fill(cr);
        }
    for (size_t i = 0; i < files.size(); ++i) {
        std::string p = files[i].string();
        cairo_surface_t* img = loadPicture(p);
        // File 17, counted from 0, lands in column 1 of row 1, at 220, 248.
        int cx = static_cast<int>(i % cols) * cell,
            cy = static_cast<int>(i / cols) * (cell + label);
        if (img) {
            int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
            // Only shrinks, keeping a margin of 4 around the longer side: a 180 x 250 card gets
            // 212 / 250 = 0.848.
            double k = std::min(1.0, (cell - 8.0) / std::max(w, h));
            cairo_save(cr);
            cairo_translate(cr, cx + (cell - w * k) / 2, cy + (cell - h * k) / 2);
            cairo_scale(cr, k, k);
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        // A picture that could not be loaded leaves its checkerboard bare but still gets its name
        // below.
        if (img) cairo_surface_destroy(img);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
        cairo_rectangle(cr, cx, cy + cell, cell, label);
        cairo_fill(cr);
        Canvas::TextStyle st;
        st.face = Face::Sans;
        st.size = 15;
        st.maxWidth = cell - 6;
        sheet.text(files[i].filename().string(), cx + cell / 2.0,
                   sheet.h() - (cy + cell + label / 2.0), st);
    }
    bool ok = sheet.savePng((fs::path(dir) / "contact_sheet.png").string());
    std::fprintf(stderr, "contact sheet: %zu pictures -> %s/contact_sheet.png\n", files.size(),
                 dir.c_str());
    return ok;
}

}  // namespace art
