pragma Singleton
import QtQuick

// The colours of every screen. The fixed palette names the brand and status colours; the semantic colours come
// from the desktop's palette, so the screens follow its light or dark theme, also when it changes while the
// program runs.
QtObject {
    // Fixed palette.
    readonly property color brand: "#007aff"
    readonly property color brandAccent: "#af52de"
    readonly property color success: "#34c759"
    readonly property color warning: "#ff9500"
    readonly property color error: "#ff3b30"
    readonly property color info: "#007aff"

    // Semantic colours from the desktop palette.
    readonly property color label: desktop.windowText
    readonly property color secondaryLabel: withAlpha(desktop.windowText, 0.62)
    readonly property color tertiaryLabel: withAlpha(desktop.windowText, 0.4)
    readonly property color separator: withAlpha(desktop.windowText, 0.18)
    readonly property color textBackground: desktop.base
    readonly property color controlBackground: desktop.base
    readonly property color windowBackground: desktop.window
    readonly property color accent: desktop.highlight
    // Whether the desktop's theme is dark: its window colour is darker than its text.
    readonly property bool isDark: desktop.window.hslLightness < desktop.windowText.hslLightness

    // `color` at `alpha`, 0 to 1.
    function withAlpha(color, alpha) {
        return Qt.rgba(color.r, color.g, color.b, alpha)
    }

    property SystemPalette desktop: SystemPalette {
        colorGroup: SystemPalette.Active
    }
}
