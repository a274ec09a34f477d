#pragma once

// Qt leaves popup windows out of the application's accessibility tree (a menu is announced through its focus
// events instead), but the status icon's popover is a popup with a whole screen in it: a screen reader walking the
// program's windows, or a test driving them by name, must find its controls. Installing this before the
// accessibility bus first asks for the application makes the application's children every top-level window but
// the desktop, popups included.
void includePopupsInAccessibilityTree();
