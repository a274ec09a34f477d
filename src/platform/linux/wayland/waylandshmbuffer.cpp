#include "platform/linux/wayland/waylandshmbuffer.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

constexpr int bytesPerPixel = 4;

} // namespace

std::unique_ptr<WaylandShmBuffer> WaylandShmBuffer::create(wl_shm *shm, QSize size)
{
    if (shm == nullptr || size.isEmpty()) {
        return nullptr;
    }
    const int stride = size.width() * bytesPerPixel;
    const std::size_t length = std::size_t(stride) * std::size_t(size.height());
    const int fd = memfd_create("lumora-shm-buffer", MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    if (ftruncate(fd, off_t(length)) != 0) {
        close(fd);
        return nullptr;
    }
    void *pixels = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    std::unique_ptr<WaylandShmBuffer> buffer(new WaylandShmBuffer(size, pixels, length));
    // The buffer keeps its own reference to the memory: the pool and the file can go at once.
    wl_shm_pool *pool = wl_shm_create_pool(shm, fd, int(length));
    buffer->m_buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    static const wl_buffer_listener listener = {&WaylandShmBuffer::released};
    wl_buffer_add_listener(buffer->m_buffer, &listener, buffer.get());
    return buffer;
}

WaylandShmBuffer::WaylandShmBuffer(QSize size, void *pixels, std::size_t length)
    : m_size(size)
    , m_pixels(pixels)
    , m_length(length)
{}

WaylandShmBuffer::~WaylandShmBuffer()
{
    if (m_buffer != nullptr) {
        wl_buffer_destroy(m_buffer);
    }
    munmap(m_pixels, m_length);
}

wl_buffer *WaylandShmBuffer::take(const QImage &image)
{
    // ARGB8888 is a native-endian 32-bit word, which is how QImage keeps premultiplied ARGB32.
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int stride = m_size.width() * bytesPerPixel;
    const int rows = std::min(m_size.height(), pixels.height());
    const int rowBytes = std::min(stride, int(pixels.bytesPerLine()));
    auto *target = static_cast<unsigned char *>(m_pixels);
    std::memset(target, 0, m_length);
    for (int row = 0; row < rows; ++row) {
        std::memcpy(target + std::size_t(row) * std::size_t(stride), pixels.constScanLine(row), std::size_t(rowBytes));
    }
    m_busy = true;
    return m_buffer;
}

void WaylandShmBuffer::released(void *data, wl_buffer * /*buffer*/)
{
    static_cast<WaylandShmBuffer *>(data)->m_busy = false;
}
