#pragma once

#include <QSize>

#include <cstdint>
#include <memory>

class QImage;
struct wl_buffer;
struct wl_shm;

// One picture the compositor can show: premultiplied ARGB pixels in memory shared with it (an anonymous memory
// file). The compositor reads the memory from the moment the buffer is attached and committed until it releases
// the buffer; meanwhile the buffer is busy and must not be written.
class WaylandShmBuffer
{
public:
    // A buffer of `size` pixels; none when the shared memory cannot be made.
    static std::unique_ptr<WaylandShmBuffer> create(wl_shm *shm, QSize size);
    ~WaylandShmBuffer();
    WaylandShmBuffer(const WaylandShmBuffer &) = delete;
    WaylandShmBuffer &operator=(const WaylandShmBuffer &) = delete;

    QSize size() const { return m_size; }
    bool isBusy() const { return m_busy; }

    // Copies `image` (of this buffer's size) in and hands the buffer out for one attach; it is busy until the
    // compositor releases it.
    wl_buffer *take(const QImage &image);

private:
    WaylandShmBuffer(QSize size, void *pixels, std::size_t length);
    static void released(void *data, wl_buffer *buffer);

    QSize m_size;
    void *m_pixels = nullptr;
    std::size_t m_length = 0;
    wl_buffer *m_buffer = nullptr;
    bool m_busy = false;
};
