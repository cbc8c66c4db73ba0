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

#include "tools/atlaspack/AtlasPacker.h"

namespace fs = std::filesystem;

namespace {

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

bool WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

int Build(const fs::path& source, const fs::path& output, const PackOptions& options) {
    std::error_code error;
    if (!fs::is_directory(source, error)) {
        std::cerr << "atlaspack: the source folder " << source.string() << " does not exist\n";
        return 1;
    }
    fs::create_directories(output, error);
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
                ++faults;
                continue;
            }
            sprites.push_back(std::move(sprite));
        }
        if (sprites.empty()) {
            continue;
        }
        PackedAtlas atlas;
        std::string fault;
        if (!PackSprites(atlasName, sprites, options, atlas, fault)) {
            std::cerr << "atlaspack: error: " << fault << "\n";
            ++faults;
            continue;
        }
        const fs::path png = output / (atlasName + ".png");
        const fs::path json = output / (atlasName + ".json");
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

// One cell per atlas: its name above, the image on a checkerboard that shows
// what is transparent.
int Sheet(const fs::path& atlasFolder, const fs::path& outputFile) {
    const std::vector<fs::path> images = SortedEntries(atlasFolder, false, ".png");
    if (images.empty()) {
        std::cerr << "atlaspack: no atlas image in " << atlasFolder.string() << "\n";
        return 1;
    }
    constexpr int Cell = 640;
    constexpr int Label = 56;
    constexpr int Gap = 24;
    const int columns = std::min<int>(3, static_cast<int>(images.size()));
    const int rows = (static_cast<int>(images.size()) + columns - 1) / columns;
    const int width = Gap + columns * (Cell + Gap);
    const int height = Gap + rows * (Label + Cell + Gap);

    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.13, 0.16, 0.26);
    cairo_paint(cr);
    for (size_t i = 0; i < images.size(); ++i) {
        const int left = Gap + static_cast<int>(i % columns) * (Cell + Gap);
        const int top = Gap + static_cast<int>(i / columns) * (Label + Cell + Gap);
        cairo_surface_t* atlas = cairo_image_surface_create_from_png(images[i].string().c_str());
        if (cairo_surface_status(atlas) != CAIRO_STATUS_SUCCESS) {
            std::cerr << "atlaspack: error: cannot read " << images[i].string() << "\n";
            cairo_surface_destroy(atlas);
            continue;
        }
        const int atlasWidth = cairo_image_surface_get_width(atlas);
        const int atlasHeight = cairo_image_surface_get_height(atlas);
        const double fit = std::min(1.0, std::min(double(Cell) / atlasWidth, double(Cell) / atlasHeight));

        const std::string caption = images[i].stem().string() + "  (" + std::to_string(atlasWidth) + " x " +
                                    std::to_string(atlasHeight) + ")";
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 30);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, left, top + Label - 16);
        cairo_show_text(cr, caption.c_str());

        const int imageTop = top + Label;
        for (int y = 0; y < Cell; y += 16) {
            for (int x = 0; x < Cell; x += 16) {
                const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
                cairo_set_source_rgb(cr, dark ? 0.62 : 0.70, dark ? 0.64 : 0.72, dark ? 0.68 : 0.76);
                cairo_rectangle(cr, left + x, imageTop + y, 16, 16);
                cairo_fill(cr);
            }
        }
        cairo_save(cr);
        cairo_translate(cr, left, imageTop);
        cairo_scale(cr, fit, fit);
        cairo_set_source_surface(cr, atlas, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(atlas);
    }
    cairo_destroy(cr);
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
    app.require_subcommand(1);

    PackOptions options;
    std::string source;
    std::string output;
    auto* build = app.add_subcommand("build", "Rasterise and pack every atlas folder of SRC_DIR into OUT_DIR");
    build->add_option("SRC_DIR", source, "One folder per atlas, one SVG per sprite")->required();
    build->add_option("OUT_DIR", output, "Where the PNG and JSON of each atlas go")->required();
    build->add_option("--scale", options.scale, "Pixels per SVG unit")->check(CLI::Range(0.25, 8.0));
    build->add_option("--padding", options.padding, "Empty pixels between sprites")->check(CLI::Range(0, 64));
    build->add_option("--extrude", options.extrude, "Edge pixels repeated around each sprite")->check(CLI::Range(0, 16));
    build->add_option("--max-size", options.maxSize, "Largest atlas side in pixels")->check(CLI::Range(64, 16384));

    std::string atlasFolder;
    std::string sheetFile;
    auto* sheet = app.add_subcommand("sheet", "Draw every atlas of a folder on one contact sheet");
    sheet->add_option("ATLAS_DIR", atlasFolder, "A folder of built atlases")->required();
    sheet->add_option("OUT_PNG", sheetFile, "The contact sheet to write")->required();

    CLI11_PARSE(app, argc, argv);
    if (build->parsed()) {
        return Build(source, output, options);
    }
    return Sheet(atlasFolder, sheetFile);
}
