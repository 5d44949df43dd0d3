// Starting programs for the tests: with a chosen environment, output to
// files, waiting with a time limit.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

struct Child {
    pid_t pid = -1;
    std::string out; // files holding its standard output and error
    std::string err;
};

// env: "NAME=value" to set, "NAME" to unset; everything else inherited.
Child start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& dir, const std::string& name);
// The exit code, 128 + signal when it was killed, -1 if still running at the
// time limit (it is killed then).
int finish(Child& child, double timeout_s);
bool running(const Child& child);
void kill(Child& child);

std::string readFile(const std::string& path);
// Runs a command through the shell; its standard output.
std::string capture(const std::string& command, int* status = nullptr);
std::string tempDir(const char* prefix);

} // namespace testing_support
