/*
 * Translates between the macOS-style virtual key codes and modifier flags the program stores and X
 * keysyms and core modifier masks. Both lookups scan the same table linearly, one by code and one
 * by keysym, so any entry added to the table works in both directions.
 */
#include "platform/linux/macvirtualkeys.h"

#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <utility>
#include <xcb/xproto.h>

namespace {

// Virtual key code -> X keysym.
constexpr std::array<std::pair<int, quint32>, 81> keyTable{{
    {0, XK_a},
    {1, XK_s},
    {2, XK_d},
    {3, XK_f},
    {4, XK_h},
    {5, XK_g},
    {6, XK_z},
    {7, XK_x},
    {8, XK_c},
    {9, XK_v},
    {11, XK_b},
    {12, XK_q},
    {13, XK_w},
    {14, XK_e},
    {15, XK_r},
    {16, XK_y},
    {17, XK_t},
    {18, XK_1},
    {19, XK_2},
    {20, XK_3},
    {21, XK_4},
    {22, XK_6},
    {23, XK_5},
    {24, XK_equal},
    {25, XK_9},
    {26, XK_7},
    {27, XK_minus},
    {28, XK_8},
    {29, XK_0},
    {30, XK_bracketright},
    {31, XK_o},
    {32, XK_u},
    {33, XK_bracketleft},
    {34, XK_i},
    {35, XK_p},
    {36, XK_Return},
    {37, XK_l},
    {38, XK_j},
    {39, XK_apostrophe},
    {40, XK_k},
    {41, XK_semicolon},
    {42, XK_backslash},
    {43, XK_comma},
    {44, XK_slash},
    {45, XK_n},
    {46, XK_m},
    {47, XK_period},
    {48, XK_Tab},
    {49, XK_space},
    {50, XK_grave},
    {51, XK_BackSpace},
    {53, XK_Escape},
    {96, XK_F5},
    {97, XK_F6},
    {98, XK_F7},
    {99, XK_F3},
    {100, XK_F8},
    {101, XK_F9},
    {103, XK_F11},
    {109, XK_F10},
    {111, XK_F12},
    {114, XK_Insert}, // Help on a Mac keyboard, where PC keyboards have Insert
    {115, XK_Home},
    {116, XK_Page_Up},
    {117, XK_Delete},
    {118, XK_F4},
    {119, XK_End},
    {120, XK_F2},
    {121, XK_Page_Down},
    {122, XK_F1},
    {123, XK_Left},
    {124, XK_Right},
    {125, XK_Down},
    {126, XK_Up},
    {10, XK_section},
    {52, XK_KP_Enter},
    {65, XK_KP_Decimal},
    {67, XK_KP_Multiply},
    {69, XK_KP_Add},
    {75, XK_KP_Divide},
    {78, XK_KP_Subtract},
}};

} // namespace

std::optional<quint32> MacVirtualKeys::keysym(int keyCode)
{
    // A code absent from the table, such as 54, gives none.
    const auto found =
        std::find_if(keyTable.begin(), keyTable.end(), [keyCode](const auto &entry) { return entry.first == keyCode; });
    if (found == keyTable.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<int> MacVirtualKeys::keyCode(quint32 keysym)
{
    // Folds an upper-case letter onto its lower-case keysym, so XK_C finds code 8 just as XK_c
    // does; the table holds only lower-case letters.
    if (keysym >= XK_A && keysym <= XK_Z) {
        keysym += XK_a - XK_A;
    }
    const auto found =
        std::find_if(keyTable.begin(), keyTable.end(), [keysym](const auto &entry) { return entry.second == keysym; });
    if (found == keyTable.end()) {
        return std::nullopt;
    }
    return found->first;
}

quint16 MacVirtualKeys::x11Modifiers(quint64 modifiers)
{
    quint16 mask = 0;
    // Command and Control both become Control, so Command+Shift (0x120000) gives Control|Shift;
    // the two can no longer be told apart in the result.
    if (modifiers & (commandMask | controlMask)) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers & shiftMask) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    // Option maps to Mod1; any bits outside the four masks add nothing to the result.
    if (modifiers & optionMask) {
        mask |= XCB_MOD_MASK_1;
    }
    return mask;
}
