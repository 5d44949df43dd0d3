// The one way the tests start programs: with a chosen environment and
// working folder, standard input from /dev/null, output to files, waiting
// with a time limit; a child never outlives its test.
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
// Standard output and error go to dir/name.out and dir/name.err, or to
// /dev/null when name is empty. cwd: the child's working folder ("" this
// process's).
Child start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& dir, const std::string& name, const std::string& cwd = "");
// The exit code, 128 + signal when it was killed, -1 if still running at the
// time limit (it is killed then).
int finish(Child& child, double timeout_s);
bool running(const Child& child);
void kill(Child& child);
// Sends `signal` to the running child (finish then gives 128 + signal).
void sendSignal(const Child& child, int signal);

// A program run to its end (time limit `timeout_s`): its exit code as
// finish gives it, and what it wrote (kept in a folder of its own meanwhile).
struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};
Ran run(const std::vector<std::string>& argv, double timeout_s = 120,
        const std::vector<std::string>& env = {}, const std::string& cwd = "");

std::string readFile(const std::string& path);
// Runs a command through the shell; its standard output.
std::string capture(const std::string& command, int* status = nullptr);

} // namespace testing_support
