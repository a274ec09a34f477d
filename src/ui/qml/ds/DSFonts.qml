pragma Singleton
import QtQuick
import Lumora.Ui

// The type scale: the desktop's user-interface font, so the user's choice of font is kept (also a change while
// the program runs), at fixed sizes in points and weights.
QtObject {
    readonly property string family: DesktopFont.family

    readonly property font largeTitle: make(28, Font.Bold)
    readonly property font title: make(22, Font.Bold)
    readonly property font title2: make(18, Font.DemiBold)
    readonly property font title3: make(16, Font.DemiBold)
    readonly property font headline: make(14, Font.DemiBold)
    readonly property font body: make(13, Font.Normal)
    readonly property font bodyMedium: make(13, Font.Medium)
    readonly property font caption: make(12, Font.Medium)
    readonly property font caption2: make(11, Font.Normal)
    // The body size in the desktop's fixed-width font.
    readonly property font code: Qt.font({ family: "monospace", pointSize: 13, weight: Font.Normal })

    function make(points, weight) {
        return Qt.font({ family: family, pointSize: points, weight: weight })
    }
}
