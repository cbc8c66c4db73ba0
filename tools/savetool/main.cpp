// Save inspector: reads and writes the player's save file with the game's own code.
//
//   savetool decode FILE            prints the record's JSON
//   savetool encode JSON_FILE OUT   writes a save file for the record in JSON_FILE
//   savetool check FILE             says whether FILE is a sound save (exit 0) or not (exit 1)

#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "data/save/JsonDataTool.h"
#include "data/save/UserData.h"
#include "engine/Log.h"

namespace {

// Shared by decode and check: reads the file, then decodes its text, and stops at the first step
// that fails. The reason goes to stderr, so stdout stays free for the result.
bool Decode(const std::string& file, nlohmann::ordered_json& json) {
    std::string text;
    std::string error;
    if (!JsonDataTool::ReadWholeFile(file, text, error) || !JsonDataTool::DecodeText(text, json, error)) {
        std::cerr << file << ": " << error << "\n";
        return false;
    }
    return true;
}

// Prints the JSON as decoded, without passing it through UserData, so it shows what the file holds
// and not what the game would make of it. The ordered type keeps the keys in their stored order.
int RunDecode(const std::string& file) {
    nlohmann::ordered_json json;
    if (!Decode(file, json)) {
        return 1;
    }
    std::cout << json.dump(4) << "\n";
    return 0;
}

int RunEncode(const std::string& jsonFile, const std::string& out) {
    std::string text;
    std::string error;
    if (!JsonDataTool::ReadWholeFile(jsonFile, text, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    // Parsing without exceptions gives a discarded value for bad text; a valid array or number is
    // turned away too, since a record must be an object.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        std::cerr << jsonFile << ": not a JSON object\n";
        return 1;
    }
    // Going through the record writes exactly what the game would write.
    UserData record;
    // Problems with single fields are only warnings here: the file is still written and the exit
    // code stays 0. RunCheck treats the same problems as failure.
    std::vector<std::string> problems;
    record.FromJson(json, problems);
    for (const std::string& problem : problems) {
        std::cerr << jsonFile << ": " << problem << "; the new record's value is used\n";
    }
    if (!JsonDataTool::WriteFileAtomically(out, JsonDataTool::FileText(record), error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}

// A save passes two stages: the text must decode, and the record must then load without a single
// problem. Each problem is listed before the verdict, and the verdict goes to stdout in every
// case, while a decoding error's reason goes to stderr.
int RunCheck(const std::string& file) {
    nlohmann::ordered_json json;
    if (!Decode(file, json)) {
        std::cout << file << ": not sound\n";
        return 1;
    }
    UserData record;
    std::vector<std::string> problems;
    record.FromJson(json, problems);
    if (!problems.empty()) {
        for (const std::string& problem : problems) {
            std::cout << file << ": " << problem << "\n";
        }
        std::cout << file << ": not sound\n";
        return 1;
    }
    std::cout << file << ": sound\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Log::SetConsoleEnabled(false);
    // Log lines from the game's code are sent to stderr, so they cannot mix with the JSON that
    // decode prints and a script may be reading.
    Log::AddListener([](const LogLine& line) { std::cerr << line.text << "\n"; });

    CLI::App app{"Reads, writes and checks the player's save file"};
    // Exactly one subcommand must be given; the choice at the end of main relies on it.
    app.require_subcommand(1);

    std::string file;
    CLI::App* decode = app.add_subcommand("decode", "Print the JSON of a save file");
    decode->add_option("FILE", file)->required();

    std::string jsonFile;
    std::string out;
    CLI::App* encode = app.add_subcommand("encode", "Write a save file from a JSON record");
    encode->add_option("JSON_FILE", jsonFile)->required();
    encode->add_option("OUT", out)->required();

    std::string checked;
    CLI::App* check = app.add_subcommand("check", "Tell whether a save file is sound");
    check->add_option("FILE", checked)->required();

    // On a bad command line, or a request for help, this macro returns from main with CLI11's exit
    // code, so nothing below runs. The variables bound above are filled only once it has passed.
    CLI11_PARSE(app, argc, argv);

    if (decode->parsed()) {
        return RunDecode(file);
    }
    if (encode->parsed()) {
        return RunEncode(jsonFile, out);
    }
    // With one subcommand required and the other two ruled out, only check can be left.
    return RunCheck(checked);
}
