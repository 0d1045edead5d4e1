// A program run by a test, with its standard input, output and error on pipes; stopped and
// reaped when the object goes.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tessak::test {

class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> arguments) {
        int in[2], out[2], err[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        input_ = in[1];
        output_.fd = out[0];
        errors_.fd = err[0];
    }
    ~ChildProcess() {
        if (input_ >= 0) close(input_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_.fd);
        close(errors_.fd);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }

    // All it has written on standard output (or error) once `until` shows there `times` times,
    // or at the deadline, or when it closed the stream.
    std::string Output(const std::string& until, int times = 1, int milliseconds = 10'000) {
        return Collect(output_, until, times, milliseconds);
    }
    std::string Errors(const std::string& until, int times = 1, int milliseconds = 10'000) {
        return Collect(errors_, until, times, milliseconds);
    }

    void Signal(int number) const { kill(pid_, number); }

    // Closes its standard input and waits for it to end; its exit status, or -1 for a signal.
    int Finish() {
        close(input_);
        input_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    struct Stream {
        int fd = -1;
        std::string text;
    };

    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    static std::string Collect(Stream& stream, const std::string& until, int times,
                               int milliseconds) {
        pollfd readable{stream.fd, POLLIN, 0};
        while (Count(stream.text, until) < times && poll(&readable, 1, milliseconds) > 0) {
            char chunk[512];
            const ssize_t n = read(stream.fd, chunk, sizeof chunk);
            if (n <= 0) break;
            stream.text.append(chunk, static_cast<std::size_t>(n));
        }
        return stream.text;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    Stream output_;
    Stream errors_;
};

} // namespace tessak::test
