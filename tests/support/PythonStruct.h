#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kro_test {

using ByteList = std::vector<unsigned char>;

// Runs python3 once with `import struct` and answers the bytes of each expression, in order. Lets
// byte layouts be checked against Python's struct module instead of our own reading of them.
// `ok` is false when python3 could not be run or an expression failed.
inline std::vector<ByteList> PythonBytesList(const std::vector<std::string>& exprs, bool* ok) {
    std::string program = "import struct,sys\nfor e in [";
    for (const std::string& e : exprs) program += "lambda: (" + e + "),";
    program += "]: sys.stdout.write(e().hex() + '\\n')\n";
    // The program goes through a temporary file: no quoting, no limit on the length of one argument.
    char path[] = "/tmp/kro_python_XXXXXX";
    int fd = mkstemp(path);
    std::vector<ByteList> out;
    *ok = false;
    if (fd < 0) return out;
    bool written = write(fd, program.data(), program.size()) == static_cast<ssize_t>(program.size());
    close(fd);
    if (!written) {
        unlink(path);
        return out;
    }
    std::string cmd = std::string("python3 ") + path;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        unlink(path);
        return out;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    bool exited = pclose(p) == 0;
    unlink(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ByteList b;
        for (size_t i = start; i + 1 < end; i += 2)
            b.push_back((unsigned char)std::stoi(text.substr(i, 2), nullptr, 16));
        out.push_back(b);
        start = end + 1;
    }
    *ok = exited && out.size() == exprs.size();
    return out;
}

inline ByteList PythonBytes(const std::string& expr, bool* ok) {
    std::vector<ByteList> all = PythonBytesList({expr}, ok);
    return all.empty() ? ByteList() : all[0];
}

}  // namespace kro_test
