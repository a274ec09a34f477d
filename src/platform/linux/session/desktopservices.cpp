/*
 * Defines the out-of-line virtual destructor of the DesktopServices base.
 */
#include "platform/linux/session/desktopservices.h"

DesktopServices::~DesktopServices() = default;
