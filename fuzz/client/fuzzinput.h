#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Splits one fuzzer input into the choices a harness makes (leading bytes) and the text it feeds in (the rest).
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {}

    // The next byte, or 0 once the input is used up.
    uint8_t takeByte()
    {
        if (m_offset == m_size) {
            return 0;
        }
        return m_data[m_offset++];
    }

    // One of `count` choices, picked by the next byte.
    size_t choose(size_t count) { return takeByte() % count; }

    // Everything not taken yet.
    QByteArray rest()
    {
        const QByteArray remaining(reinterpret_cast<const char *>(m_data + m_offset),
                                   static_cast<qsizetype>(m_size - m_offset));
        m_offset = m_size;
        return remaining;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_offset = 0;
};
