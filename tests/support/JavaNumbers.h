// Runs a small Java program of the tests with the JDK and reads what it prints: the reference
// values (java.util.Random draws and the like) come from the JDK itself, not from our code.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace kro_test {

// Standard output of a shell command; its exit status in *status.
inline std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        *status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0) out.append(buffer, n);
    *status = pclose(p);
    return out;
}

// Compiles `source` (a .java file) into a temporary folder, runs `mainClass` with `args` and
// answers each output line as its whitespace-separated integers. Empty when javac or java failed.
inline std::vector<std::vector<int64_t>> RunJavaNumbers(const std::string& javac, const std::string& java,
                                                        const std::string& source,
                                                        const std::string& mainClass,
                                                        const std::string& args) {
    std::vector<std::vector<int64_t>> lines;
    char dir[] = "/tmp/kro-java-XXXXXX";
    if (mkdtemp(dir) == nullptr) return lines;
    const std::string out = dir;
    int status = 0;
    RunCommand("'" + javac + "' -d " + out + " '" + source + "' 2>&1", &status);
    if (status == 0) {
        std::istringstream text(
            RunCommand("'" + java + "' -cp " + out + " " + mainClass + " " + args, &status));
        std::string line;
        while (status == 0 && std::getline(text, line)) {
            std::istringstream fields(line);
            std::vector<int64_t> values;
            int64_t v;
            while (fields >> v) values.push_back(v);
            lines.push_back(values);
        }
        if (status != 0) lines.clear();
    }
    RunCommand("rm -rf " + out, &status);
    return lines;
}

}  // namespace kro_test
