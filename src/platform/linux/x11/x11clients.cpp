/*
 * Maps X windows to the clients that created them through the X-Resource extension, in one
 * QueryClientIds request for all windows. Each answer carries a client's resource base and, when
 * known, its local process id; windows are matched to answers by their client bits. The result
 * always has one entry per input window, left empty when the window is XCB_NONE, the connection or
 * extension is missing, or no answer matches.
 */
#include "platform/linux/x11/x11clients.h"

#include "platform/linux/x11/xcbreply.h"

#include <QtGlobal>

#include <xcb/res.h>
#include <xcb/xcb.h>

std::optional<X11Client> x11ClientOf(xcb_connection_t *connection, std::uint32_t window)
{
    // front() is valid because the result always holds one entry per window, here exactly one.
    return x11ClientsOf(connection, {window}).front();
}

std::vector<std::optional<X11Client>> x11ClientsOf(xcb_connection_t *connection,
                                                   const std::vector<std::uint32_t> &windows)
{
    // Sized up front so every early return still gives one empty entry per window.
    std::vector<std::optional<X11Client>> clients(windows.size());
    if (!connection || xcb_connection_has_error(connection)) {
        return clients;
    }
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present) {
        return clients;
    }
    std::vector<xcb_res_client_id_spec_t> specs;
    for (const std::uint32_t window : windows) {
        // XCB_NONE windows are not queried and keep an empty entry.
        if (window != XCB_NONE) {
            specs.push_back({window, XCB_RES_CLIENT_ID_MASK_CLIENT_XID | XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID});
        }
    }
    if (specs.empty()) {
        return clients;
    }
    const XcbReply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(
        connection, xcb_res_query_client_ids(connection, std::uint32_t(specs.size()), specs.data()), nullptr));
    if (!reply) {
        return clients;
    }
    // The answers name each window's client by the base of its resource ids, which every window id of that client
    // shares outside the server's resource id mask.
    const std::uint32_t clientBits = ~xcb_get_setup(connection)->resource_id_mask;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem > 0;
         xcb_res_client_id_value_next(&ids)) {
        const xcb_res_client_id_value_t *id = ids.data;
        for (std::size_t index = 0; index < windows.size(); ++index) {
            // One window can match several answers of its client; each fills the same entry, and
            // the later one's values overwrite the earlier ones.
            if (windows[index] == XCB_NONE || (windows[index] & clientBits) != (id->spec.client & clientBits)) {
                continue;
            }
            std::optional<X11Client> &client = clients[index];
            if (!client) {
                client.emplace();
            }
            client->resourceBase = id->spec.client;
            // The process id is set only when this answer carries the local-pid mask and at least
            // one value; otherwise processId keeps its previous content.
            if ((id->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                xcb_res_client_id_value_value_length(id) >= 1) {
                client->processId = qint64(*xcb_res_client_id_value_value(id));
            }
        }
    }
    return clients;
}
