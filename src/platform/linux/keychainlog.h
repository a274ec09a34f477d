#pragma once

#include "runtime/logger.h"

// Diagnostics of the Secret Service keychain, "[SecretServiceKeychain] ..." lines; may be called from its worker
// threads. Never carries item data.
inline void logKeychain(const QString &message)
{
    Log::line(u"SecretServiceKeychain", message);
}
