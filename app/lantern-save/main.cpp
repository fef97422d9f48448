// lantern-save: look into, check and write room save files.
//
//   lantern-save dump FILE.dat            the record as JSON on standard output
//   lantern-save write FILE.json OUT.dat  a save file from such JSON
//   lantern-save check FILE.dat           whether the file is sound, and what is wrong
//
// Exit 0 on success; otherwise one line on standard error and a non-zero exit.

#include <cstdio>
#include <iostream>
#include <string>

#include "level_json.h"
#include "persistence/nrbf/file_system.h"
#include "persistence/nrbf/level_checks.h"
#include "persistence/nrbf/level_decoder.h"
#include "persistence/nrbf/level_encoder.h"
#include "persistence/nrbf/record_model.h"

namespace {

using namespace lantern::save;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

int failWith(const std::string& message) {
    std::cerr << "lantern-save: " << message << '\n';
    return kFailed;
}

// Reads and decodes; on failure prints the one-line reason and returns nullopt.
std::optional<MyLevelData> readSave(const std::string& path) {
    std::vector<uint8_t> bytes;
    PosixFileSystem files;
    if (const ReadResult read = files.read(path, DecodeLimits{}.maxInputBytes, bytes);
        read.outcome != ReadResult::Read) {
        failWith(read.error);
        return std::nullopt;
    }
    auto result = decode(bytes);
    if (!result) {
        failWith(path + ": " + result.error().describe());
        return std::nullopt;
    }
    return std::move(result).value();
}

int dump(const std::string& path) {
    const auto data = readSave(path);
    if (!data)
        return kFailed;
    std::cout << tool::toJson(*data).dump(2) << '\n';
    return std::cout.good() ? 0 : failWith("cannot write to standard output");
}

int check(const std::string& path) {
    const auto data = readSave(path);
    if (!data)
        return kFailed;
    const auto problems = shapeProblems(*data);
    if (!problems.empty()) {
        std::string line = path + ": inconsistent record: " + problems.front();
        if (problems.size() > 1)
            line += " (and " + std::to_string(problems.size() - 1) + " more)";
        return failWith(line);
    }
    std::cout << path << ": ok, " << data->arrayOfPositionsX.size() << " objects, "
              << data->arrayOfStructure.size() << " links, "
              << data->arrayOfGeneratorObjectUsed.size() << " generators, "
              << data->arrayOfSwitcherObjectsUsed.size() << " switchers, "
              << data->arrayOfStateChangerObjectsUsed.size() << " state changers\n";
    return 0;
}

int write(const std::string& jsonPath, const std::string& outPath) {
    // Read like a save file: a regular file only, within the reader's cap.
    std::vector<uint8_t> text;
    PosixFileSystem files;
    if (const ReadResult read = files.read(jsonPath, DecodeLimits{}.maxInputBytes, text);
        read.outcome != ReadResult::Read)
        return failWith(read.error);
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded())
        return failWith(jsonPath + ": not valid JSON");
    MyLevelData data;
    if (const auto problem = tool::fromJson(json, data); !problem.empty())
        return failWith(jsonPath + ": " + problem);
    const auto bytes = encode(data);
    if (const auto back = decode(bytes); !back)
        return failWith("the record would not read back: " + back.error().message);
    for (const auto& problem : shapeProblems(data))
        std::cerr << "lantern-save: warning: " << problem << '\n';
    // Replace the output only once the new file is complete; the temporary file is
    // new and of a name no file had, so nothing is written through a link.
    std::filesystem::path tmp;
    std::unique_ptr<WritableFile> file;
    Status s = files.createUnique(outPath + ".tmp", file, tmp);
    if (s)
        s = file->write(bytes);
    if (s)
        s = file->sync();
    if (file) {
        Status closed = file->close();
        if (s)
            s = std::move(closed);
    }
    if (s)
        s = files.rename(tmp, outPath);
    if (!s) {
        if (!tmp.empty())
            (void)files.remove(tmp);
        return failWith(s.error());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "dump" && argc == 3)
        return dump(argv[2]);
    if (command == "check" && argc == 3)
        return check(argv[2]);
    if (command == "write" && argc == 4)
        return write(argv[2], argv[3]);
    std::cerr << "usage: lantern-save dump FILE.dat | write FILE.json OUT.dat | check FILE.dat\n";
    return kUsage;
}
