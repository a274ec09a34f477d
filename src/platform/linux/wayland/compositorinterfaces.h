#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// The interface names of the globals the Wayland compositor at `socket` offers (empty: $WAYLAND_DISPLAY, then
// "wayland-0"), asked over a short connection of its own that needs no running event loop: the program asks before
// it chooses the toolkit's platform. None when no compositor answers.
std::optional<QList<QByteArray>> compositorInterfaces(const QByteArray &socket = {});
