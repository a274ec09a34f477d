// Prints every visible control of one process's windows as the accessibility bus (AT-SPI) shows it, one per line:
// "<role>\t<name>\t<actions>\t<path>\t<text>", actions joined by commas, text the contents of a field or label
// (never of a password field). With --act ACTION NAME, it also runs the action ACTION ("Press", "SetFocus", ...)
// of the first control of that name that has it, as a screen reader would, and fails when there is none. Runs
// apart from the process it walks, which must stay free to answer.
// Usage: atspiwalker <pid> [--act ACTION NAME]. Exit status 2 when the process is not on the bus, 3 when nothing of
// that name has that action.
#include <atspi/atspi.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int maximumDepth = 64;

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AccessibleRef = std::unique_ptr<AtspiAccessible, GObjectUnref>;
using StateSetRef = std::unique_ptr<AtspiStateSet, GObjectUnref>;

struct GFree
{
    void operator()(gpointer block) const { g_free(block); }
};
using Text = std::unique_ptr<gchar, GFree>;

// Tabs and line breaks would break the line format.
std::string oneLine(const gchar *text)
{
    std::string line = text != nullptr ? text : "";
    for (char &c : line) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

// The control's actions joined by commas; with `act`, runs the action named `actionName` and sets `acted`.
std::string actions(AtspiAccessible *accessible, bool act, const std::string &actionName, bool &acted)
{
    AtspiAction *action = atspi_accessible_get_action_iface(accessible);
    if (action == nullptr) {
        return {};
    }
    std::string names;
    const int count = atspi_action_get_n_actions(action, nullptr);
    for (int index = 0; index < count; ++index) {
        const Text name(atspi_action_get_action_name(action, index, nullptr));
        names += (index > 0 ? "," : "") + oneLine(name.get());
        if (act && !acted && oneLine(name.get()) == actionName) {
            acted = atspi_action_do_action(action, index, nullptr);
        }
    }
    g_object_unref(action);
    return names;
}

// The action --act runs, the name of its control, and whether it ran.
std::string actionName;
std::string controlName;
bool acted = false;

// The contents of a control with text, on one line; empty for a password field.
std::string textOf(AtspiAccessible *accessible, const std::string &role)
{
    AtspiText *text = atspi_accessible_get_text_iface(accessible);
    if (text == nullptr) {
        return {};
    }
    std::string contents;
    if (role != "password text") {
        const Text all(atspi_text_get_text(text, 0, -1, nullptr));
        contents = oneLine(all.get());
    }
    g_object_unref(text);
    return contents;
}

void walk(AtspiAccessible *accessible, const std::string &path, int depth)
{
    if (depth > maximumDepth) {
        return;
    }
    const StateSetRef states(atspi_accessible_get_state_set(accessible));
    if (depth > 1 && states && !atspi_state_set_contains(states.get(), ATSPI_STATE_VISIBLE)) {
        return;
    }
    const Text role(atspi_accessible_get_role_name(accessible, nullptr));
    const Text name(atspi_accessible_get_name(accessible, nullptr));
    const std::string here = path.empty() ? oneLine(role.get()) : path + " > " + oneLine(role.get());
    const std::string roleName = oneLine(role.get());
    const bool act = !controlName.empty() && oneLine(name.get()) == controlName;
    std::printf("%s\t%s\t%s\t%s\t%s\n", roleName.c_str(), oneLine(name.get()).c_str(),
                actions(accessible, act, actionName, acted).c_str(), here.c_str(),
                textOf(accessible, roleName).c_str());
    const int children = atspi_accessible_get_child_count(accessible, nullptr);
    for (int index = 0; index < children; ++index) {
        const AccessibleRef child(atspi_accessible_get_child_at_index(accessible, index, nullptr));
        if (child) {
            walk(child.get(), here + "[" + std::to_string(index) + "]", depth + 1);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::string(argv[2]) == "--act") {
        actionName = argv[3];
        controlName = argv[4];
    } else if (argc != 2) {
        std::fprintf(stderr, "usage: atspiwalker <pid> [--act ACTION NAME]\n");
        return 1;
    }
    const auto pid = static_cast<guint>(std::strtoul(argv[1], nullptr, 10));
    if (atspi_init() > 1) {
        std::fprintf(stderr, "atspiwalker: the accessibility bus is not reachable\n");
        return 2;
    }
    const AccessibleRef desktop(atspi_get_desktop(0));
    const int applications = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (int index = 0; index < applications; ++index) {
        const AccessibleRef application(atspi_accessible_get_child_at_index(desktop.get(), index, nullptr));
        if (application && atspi_accessible_get_process_id(application.get(), nullptr) == pid) {
            walk(application.get(), {}, 0);
            std::fflush(stdout);
            if (!controlName.empty() && !acted) {
                std::fprintf(stderr, "atspiwalker: nothing named \"%s\" has the action \"%s\"\n", controlName.c_str(),
                             actionName.c_str());
                return 3;
            }
            return 0;
        }
    }
    std::fprintf(stderr, "atspiwalker: process %u is not on the accessibility bus\n", pid);
    return 2;
}
