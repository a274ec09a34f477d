#include "platform/linux/x11/x11clients.h"

#include "platform/linux/x11/xcbreply.h"

#include <QtGlobal>

#include <xcb/res.h>
#include <xcb/xcb.h>

std::optional<X11Client> x11ClientOf(xcb_connection_t *connection, std::uint32_t window)
{
    if (!connection || window == XCB_NONE || xcb_connection_has_error(connection)) {
        return std::nullopt;
    }
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present) {
        return std::nullopt;
    }
    const xcb_res_client_id_spec_t spec{window,
                                        XCB_RES_CLIENT_ID_MASK_CLIENT_XID | XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const XcbReply<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec), nullptr));
    if (!reply) {
        return std::nullopt;
    }
    std::optional<X11Client> client;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem > 0;
         xcb_res_client_id_value_next(&ids)) {
        const xcb_res_client_id_value_t *id = ids.data;
        if (!client) {
            client.emplace();
        }
        client->resourceBase = id->spec.client;
        if ((id->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(id) >= 1) {
            client->processId = qint64(*xcb_res_client_id_value_value(id));
        }
    }
    return client;
}
