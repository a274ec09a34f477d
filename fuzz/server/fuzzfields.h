#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A fuzz input read as text fields separated by NUL bytes, so seeds stay readable and every field can take any
// other byte. Missing fields are empty.
class FuzzFields
{
public:
    FuzzFields(const std::uint8_t *data, std::size_t size)
    {
        std::string_view rest(reinterpret_cast<const char *>(data), size);
        for (auto end = rest.find('\0'); end != std::string_view::npos; end = rest.find('\0')) {
            m_fields.emplace_back(rest.substr(0, end));
            rest.remove_prefix(end + 1);
        }
        m_fields.emplace_back(rest);
    }

    std::string operator[](std::size_t index) const
    {
        return index < m_fields.size() ? std::string(m_fields[index]) : std::string();
    }

private:
    std::vector<std::string_view> m_fields;
};
