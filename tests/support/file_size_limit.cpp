/*
 * Runs a writer in a forked child under a lowered file-size limit and brings back through a pipe
 * only the text it returns. The parent reads until end of file, waiting at most 60 s for each
 * read, and then reaps the child. A wait that times out kills the child first.
 */
#include "support/file_size_limit.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace nuvelo::test {

namespace {

// Loops over partial writes and retries after EINTR. It drops the rest on any other error or on a
// zero-byte write.
void WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string RunWithFileSizeLimit(off_t limitBytes, const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return "child: no pipe";
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return "child: no fork";
    }
    if (child == 0) {
        ::close(channel[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(limitBytes);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            WriteAll(channel[1], "child: no limit");
            ::_exit(1);
        }
        WriteAll(channel[1], body());
        // No destructors, no exit handlers: they belong to the parent.
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[4096];
    bool hung = false;
    // read returns 0 only once every write end is closed, which is why each side closed the end it
    // does not use.
    for (;;) {
        pollfd ready{channel[0], POLLIN, 0};
        // The 60 s bound holds for each wait, not in total: a child that writes now and then is
        // never taken as hung.
        const int polled = ::poll(&ready, 1, 60000);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled <= 0) {
            hung = true;
            break;
        }
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    // The child is killed before waitpid, which would otherwise block on a hung child.
    if (hung) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (hung) {
        return "child: hung";
    }
    // An exit with any status, 1 included, returns the text, so "child: no limit" reaches the
    // caller.
    if (!WIFEXITED(status)) {
        return "child: ended by signal " + std::to_string(WTERMSIG(status));
    }
    return text;
}

}  // namespace nuvelo::test
