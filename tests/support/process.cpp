/*
 * Starts other programs for the tests and collects their exit codes and output. start forks a
 * child that writes to files, finish polls until it ends or its time is up, and run chains the two
 * and reads the files back. The pid in Child carries the state between calls: finish and kill set
 * it to -1 once the process is reaped, after which kill and sendSignal do nothing. capture goes
 * through a shell pipe instead and has no time limit.
 */
#include "support/process.h"

#include "support/temp_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

Child start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& dir, const std::string& name, const std::string& cwd) {
    Child child;
    child.out = name.empty() ? "/dev/null" : dir + "/" + name + ".out";
    child.err = name.empty() ? "/dev/null" : dir + "/" + name + ".err";
    // Taken before the fork, so the child can compare it with its current parent.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Ends with the test, however the test ends (a crash, a time-out):
        // no X server or window is left behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come; a changed
        // parent pid reveals that.
        if (getppid() != parent) {
            _exit(127);
        }
        for (const std::string& e : env) {
            const auto eq = e.find('=');
            // An entry without "=" removes that variable. Only the first "=" splits, so "A=b=c"
            // sets A to "b=c".
            if (eq == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        const int out = open(child.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(child.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
            _exit(127);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and the stdio buffers
        // copied from the parent, which would otherwise be written twice.
        _exit(127);
    }
    child.pid = pid;
    return child;
}

int finish(Child& child, double timeout_s) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(child.pid, &status, WNOHANG);
        if (r == child.pid) {
            child.pid = -1;
            // A child ended by a signal gives 128 plus its number, 137 for SIGKILL, while a
            // time-out returns -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > until) {
            kill(child);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool running(const Child& child) {
    return child.pid > 0 && waitpid(child.pid, nullptr, WNOHANG) == 0;
}

void kill(Child& child) {
    if (child.pid > 0) {
        ::kill(child.pid, SIGKILL);
        // Waiting after the signal reaps the process, so no zombie stays behind.
        waitpid(child.pid, nullptr, 0);
        child.pid = -1;
    }
}

void sendSignal(const Child& child, int signal) {
    if (child.pid > 0) {
        ::kill(child.pid, signal);
    }
}

Ran run(const std::vector<std::string>& argv, double timeout_s, const std::vector<std::string>& env,
        const std::string& cwd) {
    // Stays in scope until both output files have been read.
    const TempFolder outputs("intro-run");
    Child child = start(argv, env, outputs.string(), "run", cwd);
    Ran ran;
    ran.code = finish(child, timeout_s);
    ran.out = readFile(child.out);
    ran.err = readFile(child.err);
    return ran;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened yields an empty string.
    s << in.rdbuf();
    return s.str();
}

std::string capture(const std::string& command, int* status) {
    std::string result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status) {
            *status = -1;
        }
        return result;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.append(buffer, n);
    }
    // pclose waits for the shell and returns a wait status, which has to be decoded; anything but
    // a normal exit is reported as -1.
    const int s = pclose(pipe);
    if (status) {
        *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    }
    return result;
}

} // namespace testing_support
