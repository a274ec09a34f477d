/*
 * Interns X atoms by name over xcb, one at a time or in a batch; the batch sends every request
 * before waiting for any reply, so any number of names costs one round trip. A missing reply
 * yields XCB_ATOM_NONE.
 */
#include "platform/linux/x11/x11atoms.h"

#include "platform/linux/x11/xcbreply.h"

#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_intern_atom_cookie_t requestAtom(xcb_connection_t *connection, const char *name)
{
    // only_if_exists is 0, so the server creates an atom that does not exist yet; the name's
    // length is cut to 16 bits.
    return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

xcb_atom_t atomOf(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

std::uint32_t internAtom(xcb_connection_t *connection, const char *name)
{
    return atomOf(connection, requestAtom(connection, name));
}

void internAtoms(xcb_connection_t *connection, const char *const *names, std::size_t count, std::uint32_t *atoms)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(count);
    // All requests are sent first; replies are then collected in the same order, so atoms[i]
    // matches names[i].
    for (std::size_t index = 0; index < count; ++index) {
        cookies.push_back(requestAtom(connection, names[index]));
    }
    for (std::size_t index = 0; index < count; ++index) {
        atoms[index] = atomOf(connection, cookies[index]);
    }
}
