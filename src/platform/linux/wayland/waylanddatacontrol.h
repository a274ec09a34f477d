#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class WaylandConnection;
struct wl_seat;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

// The seat's clipboard and primary selection through the compositor's data-control protocol: no window and no
// keyboard focus needed. Keeps what each selection currently offers (its types), opens transfers of it, and puts
// this program's own entries there, answering other clients' requests for them without blocking the main loop.
class WaylandDataControl : public QObject
{
    Q_OBJECT

public:
    enum class Selection
    {
        Clipboard,
        Primary,
    };

    // One type of an entry and its bytes.
    using Representation = QPair<QString, QByteArray>;

    // The names under which Wayland clients offer and ask for plain text in UTF-8, the most specific first. An
    // entry of this program with "text/plain" is offered under each of them.
    static const QStringList &plainTextTypes();

    // `connection` must outlive this object. `ignoredFetchType` is a type whose requests are not counted as fetches
    // (the hint a clipboard manager checks before keeping an entry).
    WaylandDataControl(WaylandConnection &connection, const QString &ignoredFetchType, QObject *parent = nullptr);
    ~WaylandDataControl() override;

    // Whether the compositor offers data-control (the clipboard); and, from its version 2, the primary selection.
    bool isAvailable() const { return m_device != nullptr; }
    bool hasPrimarySelection() const;

    // Increases with each new entry of `selection`, whoever set it. lastChangeOrder() numbers the latest one among
    // the events of the connection (WaylandConnection::nextEventOrder); 0 for the entry found on connecting.
    qint64 changeCount(Selection selection) const { return state(selection).changes; }
    std::uint64_t lastChangeOrder(Selection selection) const { return state(selection).changeOrder; }
    // The types the current entry of `selection` offers; empty when there is none.
    QStringList offeredTypes(Selection selection) const;
    // Asks the owner of `selection` to write its `type` into a new pipe; the read end, or -1 when there is no entry.
    int receive(Selection selection, const QString &type);

    // Whether the current entry of `selection` is this program's own, and its representations.
    bool ownsSelection(Selection selection) const { return state(selection).ownSource != nullptr; }
    QList<Representation> ownRepresentations(Selection selection) const { return state(selection).ownData; }
    // Puts `representations` on `selection` as this program's entry; an empty list clears it.
    void setSelection(Selection selection, const QList<Representation> &representations);

    // Increases each time another client asks for the data of this program's entries.
    qint64 fetchCount() const { return m_fetchCount; }

Q_SIGNALS:
    void selectionChanged(WaylandDataControl::Selection selection);
    void fetched();

private:
    struct SelectionState
    {
        zwlr_data_control_offer_v1 *offer = nullptr;
        zwlr_data_control_source_v1 *ownSource = nullptr;
        QList<Representation> ownData;
        qint64 changes = 0;
        // This program's own entries whose report from the compositor has not arrived yet: each was counted as a
        // change when it was made, so its report is not counted again.
        int ownEntriesUnreported = 0;
        std::uint64_t changeOrder = 0;
    };

    SelectionState &state(Selection selection) { return m_selections[std::size_t(selection)]; }
    const SelectionState &state(Selection selection) const { return m_selections[std::size_t(selection)]; }
    void entryArrived(Selection selection, zwlr_data_control_offer_v1 *offer);
    void sourceAsked(zwlr_data_control_source_v1 *source, const char *type, int fd);
    void sourceCancelled(zwlr_data_control_source_v1 *source);
    static const QList<Representation> *representationsOf(const SelectionState &state,
                                                          zwlr_data_control_source_v1 *source);

    static void offerArrived(void *data, zwlr_data_control_device_v1 *device, zwlr_data_control_offer_v1 *offer);
    static void selectionArrived(void *data, zwlr_data_control_device_v1 *device, zwlr_data_control_offer_v1 *offer);
    static void primaryArrived(void *data, zwlr_data_control_device_v1 *device, zwlr_data_control_offer_v1 *offer);
    static void deviceFinished(void *data, zwlr_data_control_device_v1 *device);
    static void offerType(void *data, zwlr_data_control_offer_v1 *offer, const char *type);
    static void sendRequested(void *data, zwlr_data_control_source_v1 *source, const char *type, std::int32_t fd);
    static void cancelled(void *data, zwlr_data_control_source_v1 *source);

    WaylandConnection &m_connection;
    QString m_ignoredFetchType;
    wl_seat *m_seat = nullptr;
    zwlr_data_control_manager_v1 *m_manager = nullptr;
    zwlr_data_control_device_v1 *m_device = nullptr;
    std::array<SelectionState, 2> m_selections;
    // The types each offer announced, until it is destroyed.
    QHash<zwlr_data_control_offer_v1 *, QStringList> m_offerTypes;
    qint64 m_fetchCount = 0;
};
