#include "platform/linux/wayland/waylanddatacontrol.h"

#include "platform/linux/wayland/pipewriter.h"
#include "platform/linux/wayland/waylandconnection.h"
#include "protocols/wlr-data-control-unstable-v1-client-protocol.h"
#include "runtime/logger.h"

#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

const QString component = QStringLiteral("Clipboard");
const QString plainTextType = QStringLiteral("text/plain");
const QString latin1TextType = QStringLiteral("STRING");
// How long a client that asked for our data may take to read it before the transfer is abandoned.
constexpr double sendLimitSeconds = 5.0;

} // namespace

const QStringList &WaylandDataControl::plainTextTypes()
{
    static const QStringList types{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING"),
                                   plainTextType, QStringLiteral("TEXT"), latin1TextType};
    return types;
}

WaylandDataControl::WaylandDataControl(WaylandConnection &connection, const QString &ignoredFetchType, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_ignoredFetchType(ignoredFetchType)
{
    m_manager = connection.bind<zwlr_data_control_manager_v1>(zwlr_data_control_manager_v1_interface, 2);
    m_seat = connection.bind<wl_seat>(wl_seat_interface, 1);
    if (m_manager == nullptr || m_seat == nullptr) {
        return;
    }
    m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
    static const zwlr_data_control_device_v1_listener deviceListener = {&offerArrived, &selectionArrived,
                                                                        &deviceFinished, &primaryArrived};
    zwlr_data_control_device_v1_add_listener(m_device, &deviceListener, this);
    m_connection.flush();
}

WaylandDataControl::~WaylandDataControl()
{
    for (auto offer = m_offerTypes.keyBegin(); offer != m_offerTypes.keyEnd(); ++offer) {
        zwlr_data_control_offer_v1_destroy(*offer);
    }
    for (const SelectionState &selection : m_selections) {
        if (selection.ownSource != nullptr) {
            zwlr_data_control_source_v1_destroy(selection.ownSource);
        }
    }
    if (m_device != nullptr) {
        zwlr_data_control_device_v1_destroy(m_device);
    }
    if (m_manager != nullptr) {
        zwlr_data_control_manager_v1_destroy(m_manager);
    }
    if (m_seat != nullptr) {
        wl_seat_destroy(m_seat);
    }
    m_connection.flush();
}

bool WaylandDataControl::hasPrimarySelection() const
{
    return m_device != nullptr && wl_proxy_get_version(reinterpret_cast<wl_proxy *>(m_device)) >=
                                      ZWLR_DATA_CONTROL_DEVICE_V1_SET_PRIMARY_SELECTION_SINCE_VERSION;
}

QStringList WaylandDataControl::offeredTypes(Selection selection) const
{
    const SelectionState &current = state(selection);
    if (current.ownSource != nullptr) {
        QStringList types;
        for (const Representation &representation : current.ownData) {
            types.append(representation.first);
        }
        return types;
    }
    return current.offer != nullptr ? m_offerTypes.value(current.offer) : QStringList{};
}

int WaylandDataControl::receive(Selection selection, const QString &type)
{
    zwlr_data_control_offer_v1 *offer = state(selection).offer;
    int ends[2];
    if (offer == nullptr || ::pipe2(ends, O_CLOEXEC) != 0) {
        return -1;
    }
    // The request carries a duplicate of the write end; ours is closed so that the owner's close ends the data.
    zwlr_data_control_offer_v1_receive(offer, type.toUtf8().constData(), ends[1]);
    ::close(ends[1]);
    m_connection.flush();
    return ends[0];
}

void WaylandDataControl::setSelection(Selection selection, const QList<Representation> &representations)
{
    if (m_device == nullptr || (selection == Selection::Primary && !hasPrimarySelection())) {
        return;
    }
    SelectionState &current = state(selection);
    zwlr_data_control_source_v1 *source = nullptr;
    if (!representations.isEmpty()) {
        source = zwlr_data_control_manager_v1_create_data_source(m_manager);
        static const zwlr_data_control_source_v1_listener sourceListener = {&sendRequested, &cancelled};
        zwlr_data_control_source_v1_add_listener(source, &sourceListener, this);
        for (const Representation &representation : representations) {
            const QStringList aliases =
                representation.first == plainTextType ? plainTextTypes() : QStringList{representation.first};
            for (const QString &type : aliases) {
                zwlr_data_control_source_v1_offer(source, type.toUtf8().constData());
            }
        }
    }
    if (selection == Selection::Clipboard) {
        zwlr_data_control_device_v1_set_selection(m_device, source);
    } else {
        zwlr_data_control_device_v1_set_primary_selection(m_device, source);
    }
    if (current.ownSource != nullptr) {
        zwlr_data_control_source_v1_destroy(current.ownSource);
    }
    current.ownSource = source;
    current.ownData = source != nullptr ? representations : QList<Representation>{};
    // The change is this program's at once, as a caller that notes the count right after setting expects; the
    // compositor's report of it comes later and must not look like another program's newer entry.
    ++current.changes;
    ++current.ownEntriesUnreported;
    m_connection.flush();
    Q_EMIT selectionChanged(selection);
}

const QList<WaylandDataControl::Representation> *
WaylandDataControl::representationsOf(const SelectionState &state, zwlr_data_control_source_v1 *source)
{
    return state.ownSource == source ? &state.ownData : nullptr;
}

void WaylandDataControl::sourceAsked(zwlr_data_control_source_v1 *source, const char *type, int fd)
{
    const QString asked = QString::fromUtf8(type);
    const QList<Representation> *data = representationsOf(m_selections[0], source);
    if (data == nullptr) {
        data = representationsOf(m_selections[1], source);
    }
    if (data == nullptr) {
        ::close(fd);
        return;
    }
    const bool text = plainTextTypes().contains(asked);
    for (const Representation &representation : *data) {
        if (representation.first == asked || (text && representation.first == plainTextType)) {
            QByteArray bytes = representation.second;
            if (asked == latin1TextType && representation.first == plainTextType) {
                bytes = QString::fromUtf8(bytes).toLatin1();
            }
            writePipeInBackground(fd, std::move(bytes), sendLimitSeconds);
            if (asked != m_ignoredFetchType) {
                ++m_fetchCount;
                Q_EMIT fetched();
            }
            return;
        }
    }
    ::close(fd);
}

void WaylandDataControl::sourceCancelled(zwlr_data_control_source_v1 *source)
{
    for (SelectionState &selection : m_selections) {
        if (selection.ownSource == source) {
            selection.ownSource = nullptr;
            selection.ownData.clear();
        }
    }
    zwlr_data_control_source_v1_destroy(source);
}

void WaylandDataControl::entryArrived(Selection selection, zwlr_data_control_offer_v1 *offer)
{
    SelectionState &current = state(selection);
    if (current.offer != nullptr && current.offer != offer) {
        m_offerTypes.remove(current.offer);
        zwlr_data_control_offer_v1_destroy(current.offer);
    }
    current.offer = offer;
    // The first entry is the one the compositor reports on connecting: made at some unknown earlier time, it is
    // older than anything numbered since.
    current.changeOrder = current.changes == 0 ? 0 : m_connection.nextEventOrder();
    if (current.ownEntriesUnreported > 0) {
        --current.ownEntriesUnreported;
        return;
    }
    ++current.changes;
    Q_EMIT selectionChanged(selection);
}

void WaylandDataControl::offerArrived(void *data, zwlr_data_control_device_v1 * /*device*/,
                                      zwlr_data_control_offer_v1 *offer)
{
    static const zwlr_data_control_offer_v1_listener offerListener = {&offerType};
    zwlr_data_control_offer_v1_add_listener(offer, &offerListener, data);
    static_cast<WaylandDataControl *>(data)->m_offerTypes.insert(offer, {});
}

void WaylandDataControl::selectionArrived(void *data, zwlr_data_control_device_v1 * /*device*/,
                                          zwlr_data_control_offer_v1 *offer)
{
    static_cast<WaylandDataControl *>(data)->entryArrived(Selection::Clipboard, offer);
}

void WaylandDataControl::primaryArrived(void *data, zwlr_data_control_device_v1 * /*device*/,
                                        zwlr_data_control_offer_v1 *offer)
{
    static_cast<WaylandDataControl *>(data)->entryArrived(Selection::Primary, offer);
}

void WaylandDataControl::deviceFinished(void *data, zwlr_data_control_device_v1 *device)
{
    auto *self = static_cast<WaylandDataControl *>(data);
    Log::line(component, QStringLiteral("The compositor ended clipboard access for this seat"));
    zwlr_data_control_device_v1_destroy(device);
    self->m_device = nullptr;
}

void WaylandDataControl::offerType(void *data, zwlr_data_control_offer_v1 *offer, const char *type)
{
    auto *self = static_cast<WaylandDataControl *>(data);
    auto types = self->m_offerTypes.find(offer);
    if (types != self->m_offerTypes.end()) {
        types->append(QString::fromUtf8(type));
    }
}

void WaylandDataControl::sendRequested(void *data, zwlr_data_control_source_v1 *source, const char *type,
                                       std::int32_t fd)
{
    static_cast<WaylandDataControl *>(data)->sourceAsked(source, type, fd);
}

void WaylandDataControl::cancelled(void *data, zwlr_data_control_source_v1 *source)
{
    static_cast<WaylandDataControl *>(data)->sourceCancelled(source);
}
