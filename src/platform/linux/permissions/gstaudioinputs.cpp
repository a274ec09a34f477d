/*
 * Counts audio inputs on a detached worker thread that owns a GStreamer device monitor.
 * isGranted() and the thread talk only through the shared Probe: the caller sets refreshWanted and
 * signals wake, and the thread counts, stores inputs and signals counted. The destructor sets
 * stopping. Because the thread holds its own reference to the Probe, the object may be destroyed
 * while the thread still runs.
 */
#include "platform/linux/permissions/gstaudioinputs.h"

#include "runtime/logger.h"

#include <condition_variable>
#include <cstring>
#include <gst/gst.h>
#include <mutex>
#include <thread>

// What the caller and the monitor's thread share. The thread keeps it alive while it runs.
struct GstAudioInputs::Probe
{
    std::mutex mutex;
    // Waited on by the thread for a refresh or a stop.
    std::condition_variable wake;
    // Waited on only by the caller's first question, for the first count.
    std::condition_variable counted;
    bool refreshWanted = false;
    bool stopping = false;
    // -1 until the first count.
    int inputs = -1;
};

namespace {

bool isOutputMonitor(GstDevice *device)
{
    GstStructure *properties = gst_device_get_properties(device);
    if (!properties) {
        return false;
    }
    const gchar *deviceClass = gst_structure_get_string(properties, "device.class");
    // A device of class "monitor" captures an output's sound rather than a microphone, so it is
    // left out; a device without properties counts as an input.
    const bool monitor = deviceClass && std::strcmp(deviceClass, "monitor") == 0;
    gst_structure_free(properties);
    return monitor;
}

int countInputs(GstDeviceMonitor *monitor)
{
    GList *devices = gst_device_monitor_get_devices(monitor);
    int inputs = 0;
    for (GList *item = devices; item; item = item->next) {
        if (!isOutputMonitor(GST_DEVICE(item->data))) {
            ++inputs;
        }
    }
    // The list holds a reference to each device, released together with the list.
    g_list_free_full(devices, gst_object_unref);
    return inputs;
}

// Started monitor of audio sources; null when no device provider could start (no sound server, say).
GstDeviceMonitor *startMonitor()
{
    GstDeviceMonitor *monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
    if (!gst_device_monitor_start(monitor)) {
        gst_object_unref(monitor);
        return nullptr;
    }
    return monitor;
}

void runProbe(const std::shared_ptr<GstAudioInputs::Probe> &probe)
{
    GError *error = nullptr;
    // A failed init is only logged; the loop still answers each refresh, with 0 while no monitor
    // starts.
    if (!gst_init_check(nullptr, nullptr, &error)) {
        Log::line(u"Permissions", QStringLiteral("GStreamer could not start: %1")
                                      .arg(QString::fromUtf8(error ? error->message : "unknown error")));
        g_clear_error(&error);
    }
    GstDeviceMonitor *monitor = nullptr;
    for (;;) {
        {
            std::unique_lock lock(probe->mutex);
            probe->wake.wait(lock, [&] { return probe->refreshWanted || probe->stopping; });
            // Stopping wins over a pending refresh.
            if (probe->stopping) {
                break;
            }
            probe->refreshWanted = false;
        }
        // A monitor that failed to start is tried again at each refresh, so a sound server that
        // appears later is found.
        if (!monitor) {
            monitor = startMonitor();
        }
        const int inputs = monitor ? countInputs(monitor) : 0;
        {
            const std::lock_guard lock(probe->mutex);
            probe->inputs = inputs;
        }
        probe->counted.notify_all();
    }
    if (monitor) {
        gst_device_monitor_stop(monitor);
        gst_object_unref(monitor);
    }
}

} // namespace

GstAudioInputs::GstAudioInputs() = default;

GstAudioInputs::~GstAudioInputs()
{
    if (!m_probe) {
        return;
    }
    {
        const std::lock_guard lock(m_probe->mutex);
        m_probe->stopping = true;
    }
    m_probe->wake.notify_all();
}

bool GstAudioInputs::isGranted()
{
    const bool firstUse = !m_probe;
    if (firstUse) {
        m_probe = std::make_shared<Probe>();
        // Never joined: a thread stuck on a silent sound server must not hold up the program's exit.
        std::thread([probe = m_probe] { runProbe(probe); }).detach();
    }
    std::unique_lock lock(m_probe->mutex);
    m_probe->refreshWanted = true;
    m_probe->wake.notify_all();
    if (firstUse) {
        // Only the first question waits, for at most 250 ms; if no count arrived, inputs is still
        // -1 and the answer is false. Later questions return the previous count without waiting,
        // so each answer lags one refresh behind.
        m_probe->counted.wait_for(lock, std::chrono::milliseconds(firstAnswerWaitMs),
                                  [&] { return m_probe->inputs >= 0; });
    }
    return m_probe->inputs > 0;
}
