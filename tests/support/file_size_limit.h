#pragma once
// A full disk without a full disk: the test's writer runs in a forked child
// whose files may not grow past a limit (RLIMIT_FSIZE). With SIGXFSZ ignored,
// a write that crosses the limit writes what fits and the next one fails with
// EFBIG, as a write onto a full disk fails with ENOSPC. No root is needed, and
// the test program itself keeps writing freely.

#include <sys/types.h>

#include <functional>
#include <string>

namespace nuvelo::test {

// Runs `body` in a child whose files are limited to `limitBytes` and returns
// the text it returned, or a text beginning "child:" when the child could not
// be started, crashed or hung. The child shares nothing back but that text:
// files on disk are what the parent checks.
std::string RunWithFileSizeLimit(off_t limitBytes, const std::function<std::string()>& body);

}  // namespace nuvelo::test
