#pragma once

#include <chrono>
#include <string_view>

// Delivers one message to the running instance's local socket with plain POSIX calls, so a later start can hand over
// its command line before it makes any Qt application object: no event loop, no display, no accessibility bus. The
// running instance closes its end once it has read a whole message; that close is the confirmation waited for. One
// deadline bounds every step, so an instance that is stuck (it never accepts, or accepts and never reads) cannot hang
// the caller.
namespace InstanceHandOff {

enum class Outcome
{
    // The instance read the message and closed its end.
    Taken,
    // Nobody listens at the path: no socket there, or one left behind by an instance that ended.
    NoInstance,
    // An instance listens but did not take the whole message before the deadline, or closed without reading it.
    NotTaken,
};

Outcome deliver(const char *socketPath, std::string_view message, std::chrono::milliseconds limit);

} // namespace InstanceHandOff
