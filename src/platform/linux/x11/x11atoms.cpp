#include "platform/linux/x11/x11atoms.h"

#include "platform/linux/x11/xcbreply.h"

#include <cstring>
#include <xcb/xcb.h>

std::uint32_t internAtom(xcb_connection_t *connection, const char *name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
