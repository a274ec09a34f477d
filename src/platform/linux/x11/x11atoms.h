#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct xcb_connection_t;

// The atom named `name` on `connection`'s server, made when missing; XCB_ATOM_NONE (0) when the server gave no reply.
std::uint32_t internAtom(xcb_connection_t *connection, const char *name);

// The atoms of all `count` names in one round trip, in the order of the names; XCB_ATOM_NONE for a missing reply.
void internAtoms(xcb_connection_t *connection, const char *const *names, std::size_t count, std::uint32_t *atoms);

template <std::size_t N>
std::array<std::uint32_t, N> internAtoms(xcb_connection_t *connection, const char *const (&names)[N])
{
    std::array<std::uint32_t, N> atoms{};
    internAtoms(connection, names, N, atoms.data());
    return atoms;
}
