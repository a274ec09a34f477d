#pragma once

#include <cstdlib>
#include <memory>

// Frees a block that xcb allocated for the caller (a reply, an error, a list of key codes).
struct XcbFree
{
    void operator()(void *block) const { std::free(block); }
};

// Sole owner of one xcb reply or error: `XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(...))`.
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;
