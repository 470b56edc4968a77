// datagen: the table writer's command line.
//   datagen build <source folder> <output folder>   every *.json of the folder to dat/*.dat and version.dat
//   datagen table <description.json> <output file>  one table file
//   datagen dump <table> <file.dat>                  a table file back to JSON on stdout
//   datagen version <number> <output file>           a data version file
//   datagen tables                                   the known tables and their files
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/datagen/Schema.h"
#include "tools/datagen/TableGen.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: datagen build <src> <out> | table <json> <out> | dump <table> <file> | "
                 "version <n> <out> | tables\n");
    return 2;
}

int failed(const std::string& error) {
    std::fprintf(stderr, "datagen: %s\n", error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    std::string error;
    if (!datagen::schemaError().empty()) return failed(datagen::schemaError());
    if (cmd == "build" && argc == 4) {
        std::vector<std::string> files;
        if (!datagen::buildWorld(argv[2], argv[3], error, &files)) return failed(error);
        std::printf("datagen: %zu files written to %s\n", files.size(), argv[3]);
        return 0;
    }
    if (cmd == "table" && argc == 4) {
        std::string json, bytes;
        if (!datagen::readFile(argv[2], json)) return failed(std::string("cannot read ") + argv[2]);
        if (!datagen::buildTable(json, bytes, error)) return failed(error);
        if (!datagen::writeFile(argv[3], bytes, error)) return failed(error);
        return 0;
    }
    if (cmd == "dump" && argc == 4) {
        std::string bytes, json;
        if (!datagen::readFile(argv[3], bytes)) return failed(std::string("cannot read ") + argv[3]);
        if (!datagen::dumpTable(argv[2], bytes, json, error)) return failed(error);
        std::fwrite(json.data(), 1, json.size(), stdout);
        return 0;
    }
    if (cmd == "version" && argc == 4) {
        char* end = nullptr;
        unsigned long v = std::strtoul(argv[2], &end, 10);
        if (!*argv[2] || *end || v > 0xffffffffUL) return failed("bad version number");
        if (!datagen::writeFile(argv[3], datagen::versionBytes(static_cast<uint32_t>(v)), error))
            return failed(error);
        return 0;
    }
    if (cmd == "tables" && argc == 2) {
        for (const datagen::TableDef& t : datagen::tables())
            std::printf("%s\t%s\n", t.name.c_str(), t.file.c_str());
        return 0;
    }
    return usage();
}
