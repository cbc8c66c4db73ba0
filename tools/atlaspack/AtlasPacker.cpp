/*
 * Turns SVG files into a sprite atlas image and its JSON index. RasteriseSvg gives one
 * RasterSprite per file, drawn by librsvg through cairo, converted to straight RGBA and completed
 * with the border and pivot found in the SVG text. PackSprites takes the finished sprites, looks
 * for the first image size that holds them and copies their pixels in. AtlasIndexJson and WritePng
 * then turn the packed atlas into output. A PackedAtlas points at the caller's sprites instead of
 * copying them, so that vector has to stay alive and unchanged until the index is built.
 */
#include "tools/atlaspack/AtlasPacker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

namespace {

// Reads through the stream buffer, so whitespace and line ends arrive unchanged. An empty file
// succeeds with an empty text.
bool ReadWhole(const std::string& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// "1 2 3" -> {1, 2, 3}; nothing when a part is not a number.
std::optional<std::vector<double>> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> values;
    std::string part;
    while (in >> part) {
        char* end = nullptr;
        const double value = std::strtod(part.c_str(), &end);
        // The number has to use up the whole part: "12px" stops at the 'p' and is refused. strtod
        // also accepts "inf" and "nan", which isfinite turns away. A blank text gives an empty
        // list, which the callers refuse by its count.
        if (end == part.c_str() || *end != '\0' || !std::isfinite(value)) {
            return std::nullopt;
        }
        values.push_back(value);
    }
    return values;
}

// Cairo keeps premultiplied native-endian ARGB; the atlas wants straight RGBA.
void Unpremultiply(const unsigned char* data, int stride, int width, int height, std::vector<std::uint8_t>& out) {
    // The zero fill is what the skipped transparent pixels keep: black with alpha 0, which
    // BleedColour later recolours.
    out.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride, because cairo may pad each row beyond width * 4 bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            const unsigned alpha = pixel >> 24;
            std::uint8_t* target = &out[(static_cast<size_t>(y) * width + x) * 4];
            if (alpha == 0) {
                continue;
            }
            const unsigned channels[3] = {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
            for (int c = 0; c < 3; ++c) {
                // Divides the alpha back out, rounding to nearest: a channel of 64 under alpha 128
                // gives (64 * 255 + 64) / 128 = 128. The cap keeps a channel larger than its alpha
                // from wrapping around in eight bits.
                target[c] = static_cast<std::uint8_t>(std::min(255u, (channels[c] * 255 + alpha / 2) / alpha));
            }
            target[3] = static_cast<std::uint8_t>(alpha);
        }
    }
}

// Fully transparent pixels take the colour of their coloured neighbours, a few
// rings deep, so that filtering at a sprite's edge never pulls in black.
void BleedColour(std::vector<std::uint8_t>& rgba, int width, int height, int rings) {
    std::vector<std::uint8_t> known(static_cast<size_t>(width) * height, 0);
    for (size_t i = 0; i < known.size(); ++i) {
        known[i] = rgba[i * 4 + 3] > 0 ? 1 : 0;
    }
    for (int ring = 0; ring < rings; ++ring) {
        // Pixels filled in this ring are marked in a copy, so they count as sources only from the
        // next ring on. Marking them in place would smear colour along the scan direction, right
        // and down, in a single pass.
        std::vector<std::uint8_t> next = known;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(y) * width + x;
                if (known[at]) {
                    continue;
                }
                int sum[3] = {0, 0, 0};
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                            continue;
                        }
                        const size_t n = static_cast<size_t>(ny) * width + nx;
                        if (!known[n]) {
                            continue;
                        }
                        for (int c = 0; c < 3; ++c) {
                            sum[c] += rgba[n * 4 + c];
                        }
                        ++count;
                    }
                }
                if (count > 0) {
                    for (int c = 0; c < 3; ++c) {
                        // Rounded average of the known neighbours, for example (301 + 1) / 2 = 151
                        // for a sum of 301 over two. Alpha is left at 0, so the pixel stays
                        // invisible and only filtering sees its colour.
                        rgba[at * 4 + c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
                    }
                    next[at] = 1;
                }
            }
        }
        known.swap(next);
    }
}

// Copies the sprite into the atlas with its outermost pixels repeated around it.
void BlitExtruded(const RasterSprite& sprite, int left, int top, int extrude, PackedAtlas& atlas) {
    // With extrude 2 and a width of 10, x runs from -2 to 11 and the source columns read 0, 0, 0,
    // 1 ... 9, 9, 9. The target is not bounds-checked: the caller must leave extrude pixels free
    // on each side, which the margin in PackSprites provides.
    for (int y = -extrude; y < sprite.height + extrude; ++y) {
        const int sourceY = std::clamp(y, 0, sprite.height - 1);
        for (int x = -extrude; x < sprite.width + extrude; ++x) {
            const int sourceX = std::clamp(x, 0, sprite.width - 1);
            const std::uint8_t* from = &sprite.rgba[(static_cast<size_t>(sourceY) * sprite.width + sourceX) * 4];
            std::uint8_t* to = &atlas.rgba[(static_cast<size_t>(top + y) * atlas.width + left + x) * 4];
            std::copy(from, from + 4, to);
        }
    }
}

// Image sizes from small to large: power-of-two widths, heights in steps of 64
// (OpenGL ES 3 samples any size), the squarer of two equal areas first.
std::vector<std::pair<int, int>> CandidateSizes(int maxSize) {
    std::vector<std::pair<int, int>> sizes;
    // Widths only double, so a maxSize of 1000 ends at 512. Heights never exceed the width.
    for (int width = 64; width <= maxSize; width *= 2) {
        for (int height = 64; height <= std::min(width, maxSize); height += 64) {
            sizes.emplace_back(width, height);
        }
    }
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        const long areaA = static_cast<long>(a.first) * a.second;
        const long areaB = static_cast<long>(b.first) * b.second;
        if (areaA != areaB) {
            return areaA < areaB;
        }
        // 128 x 128 and 256 x 64 both cover 16384 pixels; their side differences are 0 and 192, so
        // the square one is tried first.
        return std::abs(a.first - a.second) < std::abs(b.first - b.second);
    });
    return sizes;
}

} // namespace

// A plain text search, not an XML parse: the name must be followed directly by '=' and a quote of
// either kind. The raw text between the quotes is returned, and an empty value looks the same as
// an absent one.
std::string RootAttribute(const std::string& svgText, const std::string& attribute) {
    size_t open = svgText.find("<svg");
    // Passes over longer element names that merely begin with "<svg"; the real root has whitespace
    // or '>' right after it.
    while (open != std::string::npos && open + 4 < svgText.size() &&
           !std::isspace(static_cast<unsigned char>(svgText[open + 4])) && svgText[open + 4] != '>') {
        open = svgText.find("<svg", open + 4);
    }
    if (open == std::string::npos) {
        return "";
    }
    const size_t close = svgText.find('>', open);
    const std::string tag = svgText.substr(open, close == std::string::npos ? std::string::npos : close - open);
    const std::string key = attribute + "=";
    for (size_t at = tag.find(key); at != std::string::npos; at = tag.find(key, at + 1)) {
        // The name must follow whitespace: looking for width in <svg stroke-width="2" width="40">
        // skips the first hit, which follows a '-', and returns 40. The length check keeps the
        // quote lookup below inside the tag.
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1])) || at + key.size() >= tag.size()) {
            continue;
        }
        const char quote = tag[at + key.size()];
        if (quote != '"' && quote != '\'') {
            continue;
        }
        const size_t start = at + key.size() + 1;
        const size_t end = tag.find(quote, start);
        if (end == std::string::npos) {
            return "";
        }
        return tag.substr(start, end - start);
    }
    return "";
}

// The result in out is only meant for use when this returns true: a fault in the border or pivot
// is found after the pixels are already filled in.
bool RasteriseSvg(const std::string& file, const std::string& name, double scale, RasterSprite& out, std::string& error) {
    std::string text;
    if (!ReadWhole(file, text)) {
        error = file + ": cannot be read";
        return false;
    }
    // GLib wants the error pointer to be null before each call that may set it. It is still null
    // at the render call, since a failure here returns first.
    GError* failure = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &failure);
    if (handle == nullptr) {
        error = file + ": not a readable SVG (" + (failure != nullptr ? failure->message : "unknown fault") + ")";
        if (failure != nullptr) {
            g_error_free(failure);
        }
        return false;
    }
    gdouble svgWidth = 0.0;
    gdouble svgHeight = 0.0;
    // A root sized in percentages has no size in pixels by itself, so it is refused here too.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &svgWidth, &svgHeight) || svgWidth <= 0.0 ||
        svgHeight <= 0.0) {
        g_object_unref(handle);
        error = file + ": the root needs a width and a height";
        return false;
    }

    out = RasterSprite{};
    out.name = name;
    // Partial pixels round up, so 24.2 becomes 25. The small subtraction absorbs floating-point
    // excess: 100 * 1.1 comes out just above 110 and would otherwise give 111.
    out.width = static_cast<int>(std::ceil(svgWidth * scale - 1e-6));
    out.height = static_cast<int>(std::ceil(svgHeight * scale - 1e-6));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
    cairo_t* cr = cairo_create(surface);
    // The scale takes effect here: librsvg fits the document into this viewport, which is the
    // whole surface. The * 1.0 makes doubles, as braces do not allow narrowing from int.
    const RsvgRectangle viewport{0.0, 0.0, out.width * 1.0, out.height * 1.0};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        error = file + ": cannot be drawn (" + (failure != nullptr ? failure->message : "unknown fault") + ")";
        if (failure != nullptr) {
            g_error_free(failure);
        }
        cairo_surface_destroy(surface);
        return false;
    }
    // Cairo requires a flush before its pixels are read directly. The data belongs to the surface,
    // so the conversion has to finish before the destroy.
    cairo_surface_flush(surface);
    Unpremultiply(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), out.width,
                  out.height, out.rgba);
    cairo_surface_destroy(surface);
    BleedColour(out.rgba, out.width, out.height, 3);

    if (const std::string border = RootAttribute(text, "data-border"); !border.empty()) {
        const auto values = Numbers(border);
        if (!values || values->size() != 4) {
            error = file + ": data-border wants four numbers, left bottom right top";
            return false;
        }
        std::vector<int> pixels;
        for (const double value : *values) {
            // Border values are in SVG units and become whole pixels: 4 at scale 1.5 gives 6.
            pixels.push_back(static_cast<int>(std::lround(value * scale)));
        }
        // The middle must keep at least a pixel each way, or stretching draws nothing there.
        const bool fits = std::all_of(pixels.begin(), pixels.end(), [](int v) { return v >= 0; }) &&
                          pixels[0] + pixels[2] < out.width && pixels[1] + pixels[3] < out.height;
        // In a sprite 20 pixels wide, left 10 and right 10 are refused, while 9 and 10 leave one
        // pixel.
        if (!fits) {
            error = file + ": data-border leaves no middle to stretch inside the sprite";
            return false;
        }
        out.border = pixels;
    }
    if (const std::string pivot = RootAttribute(text, "data-pivot"); !pivot.empty()) {
        const auto values = Numbers(pivot);
        if (!values || values->size() != 2) {
            error = file + ": data-pivot wants two numbers, x y";
            return false;
        }
        // A pivot is a fraction of the size, so it is not scaled; values outside 0 to 1 are kept
        // as they are.
        out.pivotX = (*values)[0];
        out.pivotY = (*values)[1];
    }
    return true;
}

// Each candidate size gets a full packing attempt, and out is written only once all sprites fit.
// It then holds pointers into sprites.
bool PackSprites(const std::string& atlasName, const std::vector<RasterSprite>& sprites, const PackOptions& options,
                 PackedAtlas& out, std::string& error) {
    std::vector<const RasterSprite*> order;
    for (const auto& sprite : sprites) {
        order.push_back(&sprite);
    }
    // Sorting by name makes the layout independent of the order in which the caller collected the
    // sprites.
    std::sort(order.begin(), order.end(), [](const RasterSprite* a, const RasterSprite* b) { return a->name < b->name; });

    // Extrusion is needed on both sides, padding only once between neighbours: with 2 and 2 the
    // margin is 6, so a 20 x 10 sprite asks for 26 x 16.
    const int margin = options.extrude * 2 + options.padding;
    for (const auto& [width, height] : CandidateSizes(options.maxSize)) {
        std::vector<stbrp_rect> rects(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            rects[i] = stbrp_rect{};
            rects[i].id = static_cast<int>(i);
            rects[i].w = order[i]->width + margin;
            rects[i].h = order[i]->height + margin;
        }
        // The padding also keeps the first row and column away from the image's edge.
        std::vector<stbrp_node> nodes(static_cast<size_t>(width));
        stbrp_context context;
        // With as many nodes as the target is wide, stb_rect_pack need not round widths to save
        // memory. The context keeps pointing at the nodes, so they must outlive the packing call.
        stbrp_init_target(&context, width - options.padding, height - options.padding, nodes.data(),
                          static_cast<int>(nodes.size()));
        if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) {
            continue;
        }

        out = PackedAtlas{};
        out.name = atlasName;
        out.width = width;
        out.height = height;
        out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        // The ids are positions in the name order, so this puts the placed list in that order
        // whatever the packer leaves behind.
        std::sort(rects.begin(), rects.end(), [](const stbrp_rect& a, const stbrp_rect& b) { return a.id < b.id; });
        for (const auto& rect : rects) {
            const RasterSprite& sprite = *order[static_cast<size_t>(rect.id)];
            // With padding and extrude of 2, a rect at x 0 puts the sprite at 4: columns 0 and 1
            // stay empty, and 2 and 3 repeat its edge.
            const int left = rect.x + options.padding + options.extrude;
            const int top = rect.y + options.padding + options.extrude;
            BlitExtruded(sprite, left, top, options.extrude, out);
            out.placed.push_back(PlacedSprite{&sprite, left, top});
        }
        return true;
    }
    error = "the atlas " + atlasName + " does not fit in " + std::to_string(options.maxSize) + " x " +
            std::to_string(options.maxSize) + " pixels";
    return false;
}

// The scale is only recorded, not applied, so it has to be the one the sprites were rasterised
// with. Values go through the JSON library, which escapes names.
std::string AtlasIndexJson(const PackedAtlas& atlas, double scale) {
    // One sprite a line, so that a change of the art reads well in a diff.
    std::string text = "{\n";
    text += "  \"texture\": " + nlohmann::json(atlas.name).dump() + ",\n";
    text += "  \"size\": " + nlohmann::json({atlas.width, atlas.height}).dump() + ",\n";
    text += "  \"scale\": " + nlohmann::json(scale).dump() + ",\n";
    text += "  \"sprites\": [";
    for (size_t i = 0; i < atlas.placed.size(); ++i) {
        const PlacedSprite& placed = atlas.placed[i];
        const RasterSprite& sprite = *placed.sprite;
        // The ordered type keeps the keys as inserted; the plain one would sort them by name.
        nlohmann::ordered_json entry;
        entry["name"] = sprite.name;
        // Flips y from the top row to the bottom edge: in an atlas 128 high, a sprite 10 high
        // placed at y 4 gets 128 - 4 - 10 = 114.
        entry["rect"] = {placed.x, atlas.height - placed.y - sprite.height, sprite.width, sprite.height};
        entry["pivot"] = {sprite.pivotX, sprite.pivotY};
        if (sprite.border) {
            entry["border"] = *sprite.border;
        }
        text += (i == 0 ? "\n    " : ",\n    ") + entry.dump();
    }
    text += "\n  ]\n}\n";
    return text;
}

// Expects tightly packed rows, four bytes a pixel with no padding between them.
bool WritePng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}
