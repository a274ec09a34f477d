#pragma once

#include "platform/linux/session/desktopservices.h"
#include "platform/linux/sessionplatformchoice.h"

#include <memory>

class QGuiApplication;
class Scheduler;

// The choice for the session this program runs in, from its environment and, in a Wayland session, from what the
// compositor offers. Made before the toolkit starts, whose platform it names.
SessionPlatformChoice chooseSessionPlatform();

// The services `choice` names, on the toolkit of `app`.
std::unique_ptr<DesktopServices> makeDesktopServices(const SessionPlatformChoice &choice, QGuiApplication &app,
                                                     Scheduler &scheduler);
