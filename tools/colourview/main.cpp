// Shows a picture as another eye sees it: in grey (light only, no colour), or
// through a full colour-vision deficiency, for looking at the board's teams.
//
//     colourview --view grey|protanopia|deuteranopia|tritanopia IN.png OUT.png

#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <glm/vec3.hpp>
#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/render/ColourVision.h"

// Reads a picture as RGB, changes each pixel on its own into its grey or colour-blind look, and
// writes a PNG of the same size. The view name is checked while the arguments are parsed, so the
// code after that needs no branch for an unknown one. The exit code is 1 when the input cannot be
// decoded or the output cannot be written.
int main(int argc, char** argv) {
    std::string view;
    std::string input;
    std::string output;
    CLI::App app{"Shows a picture as another eye sees it"};
    app.add_option("--view", view, "grey, protanopia, deuteranopia or tritanopia")
        ->required()
        ->check(CLI::IsMember({"grey", "protanopia", "deuteranopia", "tritanopia"}));
    app.add_option("input", input, "The PNG to read")->required()->check(CLI::ExistingFile);
    app.add_option("output", output, "The PNG to write")->required();
    CLI11_PARSE(app, argc, argv);

    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument makes stb deliver three bytes a pixel whatever the file holds, so alpha is
    // dropped and the loop can step by 3.
    unsigned char* data = stbi_load(input.c_str(), &width, &height, &channels, 3);
    if (data == nullptr) {
        std::fprintf(stderr, "colourview: %s is not a picture this can read\n", input.c_str());
        return 1;
    }
    // "grey" ends as None here; the loop handles that view itself and does not pass it to
    // Simulate.
    const ColourVision::Deficiency deficiency = view == "protanopia"     ? ColourVision::Deficiency::Protanopia
                                                : view == "deuteranopia" ? ColourVision::Deficiency::Deuteranopia
                                                : view == "tritanopia"   ? ColourVision::Deficiency::Tritanopia
                                                                         : ColourVision::Deficiency::None;
    std::vector<unsigned char> out(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < out.size(); i += 3) {
        glm::vec3 c(data[i] / 255.0f, data[i + 1] / 255.0f, data[i + 2] / 255.0f);
        if (view == "grey") {
            // The CIE lightness of the colour, as a grey of the same lightness.
            const float lightness = ColourVision::ToLab(c).x / 100.0f;
            // Undoes the CIE lightness curve: 0.5 gives 0.66 / 1.16 = 0.569, cubed 0.184. Both
            // branches meet at 0.08, near 0.00886.
            const float y = lightness > 0.08f ? (lightness + 0.16f) / 1.16f : lightness / 9.033f;
            const float linear = lightness > 0.08f ? y * y * y : y;
            c = glm::vec3(ColourVision::ToEncoded(linear));
        } else {
            c = ColourVision::Simulate(deficiency, c);
        }
        // The cast cuts off the fraction, so the added 0.5 rounds to the nearest byte: 0.5 becomes
        // 128.
        for (int k = 0; k < 3; ++k) {
            out[i + static_cast<size_t>(k)] = static_cast<unsigned char>(c[k] * 255.0f + 0.5f);
        }
    }
    stbi_image_free(data);
    if (stbi_write_png(output.c_str(), width, height, 3, out.data(), width * 3) == 0) {
        std::fprintf(stderr, "colourview: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
