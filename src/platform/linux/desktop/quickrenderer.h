#pragma once

// Chooses how the program's Qt Quick windows are drawn; call before the first window exists. They are a status
// panel, a popover, dialogs and small windows, mostly still, which the software renderer draws in a few megabytes,
// where OpenGL costs tens: with Mesa's llvmpipe the program held about 150 MiB after opening its popover once
// against 58 MiB in software, and the first opening took 0.6 s against 0.2 s. QT_QUICK_BACKEND, when set, decides
// instead.
void chooseQuickRenderer();
