#pragma once
// Runs the real program from a test: as a shell command with its output kept,
// or in a 540x960 window under Xvfb with software GL.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace BoutiqueTest {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// `command` through the shell; its output lands in `dir`/output.txt and comes back.
inline RunResult RunProgram(const std::string& command, const std::filesystem::path& dir) {
    const std::filesystem::path out = dir / "output.txt";
    const int status = std::system((command + " > '" + out.string() + "' 2>&1").c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
}

// `program` (the quoted binary and its flags) in a window the size of the default
// one, on a screen of `screen` pixels ("WIDTHxHEIGHT"). `onceOpen`, when given, is
// a shell command run on that display as soon as the program's window exists
// (its id in $WINDOW), e.g. "xdotool key --window $WINDOW F11".
inline RunResult RunInWindow(const std::string& program, const std::filesystem::path& dir, const std::string& screen = "540x960",
                             const std::string& onceOpen = "") {
    std::string inner = "env LIBGL_ALWAYS_SOFTWARE=1 " + program;
    if (!onceOpen.empty()) {
        const std::filesystem::path script = dir / "run-in-window.sh";
        std::ofstream(script) << inner << " &\n"
                              << "pid=$!\n"
                              << "for i in $(seq 1 100); do WINDOW=$(xdotool search --name Boutique 2>/dev/null | head -n 1); "
                                 "[ -n \"$WINDOW\" ] && break; sleep 0.1; done\n"
                              << "export WINDOW\n"
                              << onceOpen << "\n"
                              << "wait $pid\n";
        inner = "sh '" + script.string() + "'";
    }
    const std::string command = "xvfb-run -a -s \"-screen 0 " + screen + "x24\" " + inner;
    RunResult run = RunProgram(command, dir);
    // xvfb-run -a can lose the race for a display number to a parallel test; try again then.
    for (int i = 0; i < 2 && run.exitCode != 0 && run.output.find("boutique:") == std::string::npos; ++i) run = RunProgram(command, dir);
    return run;
}

} // namespace BoutiqueTest
