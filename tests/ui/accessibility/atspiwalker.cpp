// Prints every visible control of one process's windows as the accessibility bus (AT-SPI) shows it, one per line:
// "<role>\t<name>\t<actions>\t<path>", actions joined by commas. With --press NAME, it also runs the "Press"
// action of the first control of that name, as a screen reader would, and fails when there is none. Runs apart
// from the process it walks, which must stay free to answer.
// Usage: atspiwalker <pid> [--press NAME]. Exit status 2 when the process is not on the bus, 3 when nothing of
// that name could be pressed.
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

// The control's actions joined by commas; with `press`, runs its "Press" action first and sets `pressed`.
std::string actions(AtspiAccessible *accessible, bool press, bool &pressed)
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
        if (press && !pressed && oneLine(name.get()) == "Press") {
            pressed = atspi_action_do_action(action, index, nullptr);
        }
    }
    g_object_unref(action);
    return names;
}

// The name whose control --press presses, and whether it was.
std::string pressName;
bool pressed = false;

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
    const bool press = !pressName.empty() && oneLine(name.get()) == pressName;
    std::printf("%s\t%s\t%s\t%s\n", oneLine(role.get()).c_str(), oneLine(name.get()).c_str(),
                actions(accessible, press, pressed).c_str(), here.c_str());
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
    if (argc == 4 && std::string(argv[2]) == "--press") {
        pressName = argv[3];
    } else if (argc != 2) {
        std::fprintf(stderr, "usage: atspiwalker <pid> [--press NAME]\n");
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
            if (!pressName.empty() && !pressed) {
                std::fprintf(stderr, "atspiwalker: nothing named \"%s\" could be pressed\n", pressName.c_str());
                return 3;
            }
            return 0;
        }
    }
    std::fprintf(stderr, "atspiwalker: process %u is not on the accessibility bus\n", pid);
    return 2;
}
