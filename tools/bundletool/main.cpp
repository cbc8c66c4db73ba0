// Packs files into an asset bundle:
//   bundletool pack OUT.zip FILES... [--root DIR]
// Each file's entry path is its path relative to --root (default: the file name).

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "assets/AssetBundleBuilder.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    CLI::App app("Builds the game's asset bundles");
    app.require_subcommand(1);

    CLI::App* pack = app.add_subcommand("pack", "pack files into a bundle (a zip file)");
    std::string outPath;
    std::vector<std::string> files;
    std::string root;
    pack->add_option("out", outPath, "the bundle to write")->required();
    pack->add_option("files", files, "the files to put in it")->required()->check(CLI::ExistingFile);
    pack->add_option("--root", root, "entry paths are relative to this folder")->check(CLI::ExistingDirectory);

    CLI11_PARSE(app, argc, argv);

    // Files are only added in the loop and the bundle is written after it, so a file that is
    // refused or unreadable ends the run before Write is called.
    AssetBundleBuilder builder;
    for (const std::string& file : files) {
        std::string entryPath = fs::path(file).filename().generic_string();
        if (!root.empty()) {
            // Both paths are made absolute first, so relative arguments compare correctly.
            const fs::path relative = fs::relative(fs::absolute(file), fs::absolute(root));
            // With the root /art, /art/ui/a.png gives ui/a.png, while /other/a.png gives
            // ../other/a.png and is refused by its first part. The result is empty when no
            // relative path exists, as between two drives.
            if (relative.empty() || *relative.begin() == "..") {
                std::cerr << "bundletool: " << file << " is not inside " << root << "\n";
                return 1;
            }
            // The generic form uses forward slashes on every platform, so entry paths do not
            // depend on where the bundle was packed.
            entryPath = relative.generic_string();
        }
        if (!builder.AddFile(entryPath, file)) {
            std::cerr << "bundletool: cannot read " << file << "\n";
            return 1;
        }
    }
    if (!builder.Write(outPath)) {
        std::cerr << "bundletool: cannot write " << outPath << "\n";
        return 1;
    }
    std::cout << "packed " << files.size() << " file(s) into " << outPath << "\n";
    return 0;
}
