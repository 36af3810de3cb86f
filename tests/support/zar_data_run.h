// Runs the world toolkit (zar-data) as a program, its output and errors kept.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zar::testing {

struct RunResult {
    int status = -1;  // the exit status, or -1 when it did not exit
    std::string out;
    std::string err;
};

// Runs `zar-data ARGS` (shell words, quoted by the caller), writing its
// standard output and errors into files in `folder`.
inline RunResult RunZarData(const std::string& args, const std::filesystem::path& folder) {
    const std::filesystem::path out = folder / "stdout", err = folder / "stderr";
    const std::string cmd = std::string("'") + ZAR_DATA_TOOL + "' " + args + " >'" + out.string() +
                            "' 2>'" + err.string() + "'";
    const int rc = std::system(cmd.c_str());
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    RunResult r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read(out);
    r.err = read(err);
    return r;
}

}  // namespace zar::testing
