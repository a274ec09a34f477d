pragma Singleton
import QtQml

// The one table of the symbols the screens name: each system-symbol name to the ligature that draws it in the
// "Material Icons" font. A name missing here draws nothing; the ui tier checks that every name here draws one
// glyph.
QtObject {
    readonly property string fontFamily: "Material Icons"

    readonly property var ligatures: ({
        "apple.logo": "apple",
        "arrow.left": "arrow_back",
        "arrow.right": "arrow_forward",
        "arrow.triangle.2.circlepath": "sync",
        "bolt.fill": "bolt",
        "checkmark": "check",
        "checkmark.circle": "check_circle_outline",
        "checkmark.circle.fill": "check_circle",
        "checkmark.shield.fill": "verified_user",
        "chevron.right": "chevron_right",
        "circle": "radio_button_unchecked",
        "clock": "schedule",
        "clock.fill": "watch_later",
        "doc.on.doc": "content_copy",
        "envelope.badge": "mark_email_unread",
        "envelope.fill": "email",
        "exclamationmark.triangle": "warning_amber",
        "exclamationmark.triangle.fill": "warning",
        "eye": "visibility",
        "eye.slash": "visibility_off",
        "g.circle.fill": "g_mobiledata",
        "gear": "settings",
        "gearshape": "settings",
        "gearshape.fill": "settings",
        "heart": "favorite_border",
        "heart.fill": "favorite",
        "heart.slash": "heart_broken",
        "info.circle.fill": "info",
        "key.fill": "vpn_key",
        "keyboard": "keyboard",
        "lightbulb": "lightbulb_outline",
        "lightbulb.fill": "lightbulb",
        "lock.fill": "lock",
        "lock.shield.fill": "security",
        "magnifyingglass": "search",
        "mic.fill": "mic",
        "number": "tag",
        "paperplane.fill": "send",
        "pencil": "edit",
        "pencil.circle": "edit",
        "person.circle": "account_circle",
        "person.circle.fill": "account_circle",
        "person.crop.circle.badge.questionmark": "no_accounts",
        "person.fill": "person",
        "plus": "add",
        "questionmark.circle.fill": "help",
        "quote.opening": "format_quote",
        "rectangle.portrait.and.arrow.right": "logout",
        "sparkles": "auto_awesome",
        "square.grid.2x2": "grid_view",
        "square.grid.2x2.fill": "dashboard",
        "text.cursor": "text_fields",
        "text.quote": "format_quote",
        "trash": "delete_outline",
        "trash.fill": "delete",
        "wand.and.stars": "auto_fix_high",
        "xmark": "close",
        "xmark.circle.fill": "cancel"
    })

    readonly property var names: Object.keys(ligatures)

    // The ligature of `name`; empty for a name the table lacks.
    function ligature(name) {
        return ligatures.hasOwnProperty(name) ? ligatures[name] : ""
    }
}
