// Atlas packer: turns the SVG art under content/source/ui into the sprite
// atlases the game loads from "Atlas/<Name>".
//
//   atlaspack build SRC_DIR OUT_DIR [--scale S] [--padding P] [--extrude E] [--max-size N]
//       SRC_DIR/<Atlas>/<Sprite>.svg -> OUT_DIR/<Atlas>.png and OUT_DIR/<Atlas>.json
//   atlaspack sheet ATLAS_DIR OUT_PNG
//       every atlas of ATLAS_DIR side by side on one labelled contact sheet
//
// A fault in any SVG is named and fails the run, so broken art never ships.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <cairo.h>
#include <nlohmann/json.hpp>

#include "tools/atlaspack/AtlasPacker.h"

namespace fs = std::filesystem;

namespace {

// Directory iteration has no fixed order, so the sort is what keeps runs repeatable. A folder that
// cannot be opened gives an empty list. The extension includes its dot, is compared with case, and
// is ignored when folders are wanted.
std::vector<fs::path> SortedEntries(const fs::path& folder, bool wantFolders, const std::string& extension) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (wantFolders ? entry.is_directory() : (entry.is_regular_file() && entry.path().extension() == extension)) {
            entries.push_back(entry.path());
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Binary mode keeps each line end a single '\n' on every platform. A file that cannot be opened
// leaves the stream failed, which gives false.
bool WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Returns the process exit code. Faults are counted instead of ending the run, so one run reports
// the broken files of all atlases.
int Build(const fs::path& source, const fs::path& output, const PackOptions& options) {
    std::error_code error;
    if (!fs::is_directory(source, error)) {
        std::cerr << "atlaspack: the source folder " << source.string() << " does not exist\n";
        return 1;
    }
    fs::create_directories(output, error);
    // The error code is tested, not the return value, because create_directories also returns
    // false for a folder that already exists.
    if (error) {
        std::cerr << "atlaspack: cannot create " << output.string() << ": " << error.message() << "\n";
        return 1;
    }

    int faults = 0;
    int atlases = 0;
    for (const fs::path& folder : SortedEntries(source, true, "")) {
        const std::string atlasName = folder.filename().string();
        std::vector<RasterSprite> sprites;
        for (const fs::path& file : SortedEntries(folder, false, ".svg")) {
            RasterSprite sprite;
            std::string fault;
            if (!RasteriseSvg(file.string(), file.stem().string(), options.scale, sprite, fault)) {
                std::cerr << "atlaspack: error: " << fault << "\n";
                // The bad sprite is left out and the rest of the atlas is still packed and
                // written; the count makes the run end with 1.
                ++faults;
                continue;
            }
            sprites.push_back(std::move(sprite));
        }
        // A folder without a usable SVG produces no atlas, and that alone is not a fault.
        if (sprites.empty()) {
            continue;
        }
        // The atlas will point into sprites, so nothing may be added to that vector from here to
        // the end of this pass.
        PackedAtlas atlas;
        std::string fault;
        if (!PackSprites(atlasName, sprites, options, atlas, fault)) {
            std::cerr << "atlaspack: error: " << fault << "\n";
            ++faults;
            continue;
        }
        const fs::path png = output / (atlasName + ".png");
        const fs::path json = output / (atlasName + ".json");
        // The index is written only after the PNG succeeded.
        if (!WritePng(png.string(), atlas.width, atlas.height, atlas.rgba) ||
            !WriteText(json, AtlasIndexJson(atlas, options.scale))) {
            std::cerr << "atlaspack: error: cannot write " << png.string() << "\n";
            ++faults;
            continue;
        }
        ++atlases;
        std::cout << "atlaspack: " << atlasName << ": " << sprites.size() << " sprites on " << atlas.width << " x "
                  << atlas.height << "\n";
    }
    // Checked before the empty case, so a source whose SVGs all fail is reported by its faults and
    // not as having no SVG.
    if (faults > 0) {
        std::cerr << "atlaspack: " << faults << " faults\n";
        return 1;
    }
    if (atlases == 0) {
        std::cerr << "atlaspack: no SVG under " << source.string() << "\n";
        return 1;
    }
    return 0;
}

// Serves the caption only, so trouble is not reported: with exceptions off, a missing or malformed
// index parses to a discarded value, which is no object and counts as 0.
int SpriteCount(const fs::path& image) {
    fs::path index = image;
    index.replace_extension(".json");
    std::ifstream in(index);
    const auto data = nlohmann::json::parse(in, nullptr, false);
    return data.is_object() && data.contains("sprites") && data["sprites"].is_array()
               ? static_cast<int>(data["sprites"].size())
               : 0;
}

// Two atlases a row, each scaled to its cell's width (never up), its name and
// size above it, on a plain ground that shows both light and dark sprites.
int Sheet(const fs::path& atlasFolder, const fs::path& outputFile) {
    const std::vector<fs::path> images = SortedEntries(atlasFolder, false, ".png");
    if (images.empty()) {
        std::cerr << "atlaspack: no atlas image in " << atlasFolder.string() << "\n";
        return 1;
    }
    constexpr int Columns = 2;
    constexpr int Cell = 800;
    constexpr int Label = 52;
    constexpr int Gap = 24;

    // Each tile owns its surface from loading until the drawing loop has painted it and destroys
    // it.
    struct Tile {
        cairo_surface_t* image;
        std::string caption;
        double fit;
    };
    std::vector<Tile> tiles;
    for (const fs::path& file : images) {
        cairo_surface_t* image = cairo_image_surface_create_from_png(file.string().c_str());
        // Cairo reports a failed load through the status of the returned surface, not by a null
        // pointer, and that surface still has to be destroyed. The image is then left off the
        // sheet.
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
            std::cerr << "atlaspack: error: cannot read " << file.string() << "\n";
            cairo_surface_destroy(image);
            continue;
        }
        const int w = cairo_image_surface_get_width(image);
        const int h = cairo_image_surface_get_height(image);
        // An atlas 2048 wide gets a fit of 800 / 2048 = 0.390625; one 512 wide stays at 1.
        tiles.push_back({image,
                         file.stem().string() + "   " + std::to_string(SpriteCount(file)) + " sprites, " +
                             std::to_string(w) + " x " + std::to_string(h),
                         std::min(1.0, double(Cell) / w)});
    }
    std::vector<int> rowHeights;
    // The sheet's size must be known before its surface is created, so row heights are measured
    // first. A 2048 x 1024 atlas shrinks to a height of 400; beside a 512 x 512 one the row
    // becomes 512 high.
    for (size_t i = 0; i < tiles.size(); i += Columns) {
        int tallest = 0;
        for (size_t j = i; j < std::min(tiles.size(), i + Columns); ++j) {
            tallest = std::max(tallest, static_cast<int>(std::ceil(
                                            cairo_image_surface_get_height(tiles[j].image) * tiles[j].fit)));
        }
        rowHeights.push_back(tallest);
    }
    int height = Gap;
    for (const int row : rowHeights) {
        height += Label + row + Gap;
    }
    // Two columns give 24 + 2 * (800 + 24) = 1672 pixels.
    const int width = Gap + Columns * (Cell + Gap);

    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.54, 0.58, 0.66);
    cairo_paint(cr);
    int top = Gap;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int column = static_cast<int>(i % Columns);
        const int row = static_cast<int>(i / Columns);
        const int left = Gap + column * (Cell + Gap);
        const Tile& tile = tiles[i];

        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 28);
        cairo_set_source_rgb(cr, 0.12, 0.15, 0.28);
        // This is the text's baseline, not its top: 38 pixels below the row's start and 14 above
        // the image.
        cairo_move_to(cr, left, top + Label - 14);
        cairo_show_text(cr, tile.caption.c_str());

        const double w = cairo_image_surface_get_width(tile.image) * tile.fit;
        const double h = cairo_image_surface_get_height(tile.image) * tile.fit;
        // A lighter ground marks the atlas's full extent, since its transparent parts would
        // otherwise blend into the sheet.
        cairo_set_source_rgb(cr, 0.60, 0.64, 0.72);
        cairo_rectangle(cr, left, top + Label, w, h);
        cairo_fill(cr);
        cairo_save(cr);
        // Moving before scaling keeps the offset in sheet pixels. The save and restore around it
        // stop one tile's scale from carrying over to the next.
        cairo_translate(cr, left, top + Label);
        cairo_scale(cr, tile.fit, tile.fit);
        cairo_set_source_surface(cr, tile.image, 0, 0);
        // The filter belongs to the current source pattern, so it has to be set after the source
        // surface and before the paint.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(tile.image);
        // Tiles in a row share the same top, so it must not move until the last column is drawn. A
        // row 512 high moves it by 52 + 512 + 24 = 588.
        if (column == Columns - 1 || i + 1 == tiles.size()) {
            top += Label + rowHeights[static_cast<size_t>(row)] + Gap;
        }
    }
    cairo_destroy(cr);
    // The status is kept in a variable so that the sheet is released whether or not the write
    // worked.
    const cairo_status_t written = cairo_surface_write_to_png(sheet, outputFile.string().c_str());
    cairo_surface_destroy(sheet);
    if (written != CAIRO_STATUS_SUCCESS) {
        std::cerr << "atlaspack: error: cannot write " << outputFile.string() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Builds the sprite atlases from SVG art"};
    // Exactly one subcommand is required, so once parsing succeeds, not being in build means
    // sheet.
    app.require_subcommand(1);

    PackOptions options;
    std::string source;
    std::string output;
    auto* build = app.add_subcommand("build", "Rasterise and pack every atlas folder of SRC_DIR into OUT_DIR");
    build->add_option("SRC_DIR", source, "One folder per atlas, one SVG per sprite")->required();
    build->add_option("OUT_DIR", output, "Where the PNG and JSON of each atlas go")->required();
    // Options write straight into the struct, so those not given keep the defaults of PackOptions.
    build->add_option("--scale", options.scale, "Pixels per SVG unit")->check(CLI::Range(0.25, 8.0));
    build->add_option("--padding", options.padding, "Empty pixels between sprites")->check(CLI::Range(0, 64));
    build->add_option("--extrude", options.extrude, "Edge pixels repeated around each sprite")->check(CLI::Range(0, 16));
    // The lower limit matches the smallest size CandidateSizes offers; below 64 there would be
    // nothing to try.
    build->add_option("--max-size", options.maxSize, "Largest atlas side in pixels")->check(CLI::Range(64, 16384));

    std::string atlasFolder;
    std::string sheetFile;
    auto* sheet = app.add_subcommand("sheet", "Draw every atlas of a folder on one contact sheet");
    sheet->add_option("ATLAS_DIR", atlasFolder, "A folder of built atlases")->required();
    sheet->add_option("OUT_PNG", sheetFile, "The contact sheet to write")->required();

    // The macro returns from main by itself on a bad command line and also after printing help.
    CLI11_PARSE(app, argc, argv);
    if (build->parsed()) {
        return Build(source, output, options);
    }
    return Sheet(atlasFolder, sheetFile);
}
