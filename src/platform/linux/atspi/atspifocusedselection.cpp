#include "platform/linux/atspi/atspifocusedselection.h"

#include <QStringList>

#include <atspi/atspi.h>
#include <memory>

namespace {

// The search gives up beyond these: a focused object sits a few levels below its window, and a huge table or
// document must not keep the worker busy.
constexpr int maximumDepth = 64;
constexpr int maximumVisits = 4000;
// Per D-Bus call: an application that does not answer within this is skipped (libatspi's own default is 0.8 s,
// and 15 s for an application that has just started).
constexpr int callTimeoutMilliseconds = 250;

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AccessibleRef = std::unique_ptr<AtspiAccessible, GObjectUnref>;
using TextRef = std::unique_ptr<AtspiText, GObjectUnref>;
using StateSetRef = std::unique_ptr<AtspiStateSet, GObjectUnref>;

struct GFree
{
    void operator()(gpointer block) const { g_free(block); }
};

// 0 when connected; anything else when the bus could not be reached. Decided once: libatspi does not try again.
int connectionStatus()
{
    static const int status = [] {
        const int initialised = atspi_init();
        if (initialised != 0 && initialised != 1) {
            return initialised;
        }
        // Dispatch the bus connection on this thread's context, never on the main thread's default one.
        atspi_set_main_context(g_main_context_get_thread_default());
        atspi_set_timeout(callTimeoutMilliseconds, callTimeoutMilliseconds);
        return 0;
    }();
    return status;
}

bool hasState(AtspiAccessible *accessible, AtspiStateType state, bool *showing = nullptr)
{
    const StateSetRef states(atspi_accessible_get_state_set(accessible));
    if (!states) {
        return false;
    }
    if (showing) {
        *showing = atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING);
    }
    return atspi_state_set_contains(states.get(), state);
}

AccessibleRef childAt(AtspiAccessible *parent, int index)
{
    return AccessibleRef(atspi_accessible_get_child_at_index(parent, index, nullptr));
}

int childCount(AtspiAccessible *accessible)
{
    return atspi_accessible_get_child_count(accessible, nullptr);
}

AccessibleRef findFocused(AtspiAccessible *accessible, int depth, int &visits)
{
    if (++visits > maximumVisits || depth > maximumDepth) {
        return nullptr;
    }
    bool showing = false;
    if (hasState(accessible, ATSPI_STATE_FOCUSED, &showing)) {
        return AccessibleRef(static_cast<AtspiAccessible *>(g_object_ref(accessible)));
    }
    if (depth > 0 && !showing) {
        return nullptr;
    }
    const int children = childCount(accessible);
    for (int index = 0; index < children; ++index) {
        const AccessibleRef child = childAt(accessible, index);
        if (!child) {
            continue;
        }
        if (AccessibleRef found = findFocused(child.get(), depth + 1, visits)) {
            return found;
        }
    }
    return nullptr;
}

// The focused object inside the active top-level window of `application`.
AccessibleRef focusedIn(AtspiAccessible *application)
{
    const int windows = childCount(application);
    for (int index = 0; index < windows; ++index) {
        const AccessibleRef window = childAt(application, index);
        if (window && hasState(window.get(), ATSPI_STATE_ACTIVE)) {
            int visits = 0;
            return findFocused(window.get(), 0, visits);
        }
    }
    return nullptr;
}

SelectionRead selectedText(AtspiAccessible *focused)
{
    const TextRef text(atspi_accessible_get_text_iface(focused));
    if (!text) {
        return SelectionRead::failed(SelectionRead::Outcome::NoSelectedText, "focused element has no text");
    }
    GError *error = nullptr;
    const int ranges = atspi_text_get_n_selections(text.get(), &error);
    if (error) {
        g_error_free(error);
        return SelectionRead::failed(SelectionRead::Outcome::NoSelectedText, "text not readable");
    }
    QStringList parts;
    for (int index = 0; index < ranges; ++index) {
        const std::unique_ptr<AtspiRange, GFree> range(atspi_text_get_selection(text.get(), index, nullptr));
        if (!range || range->end_offset <= range->start_offset) {
            continue;
        }
        const std::unique_ptr<gchar, GFree> part(
            atspi_text_get_text(text.get(), range->start_offset, range->end_offset, &error));
        if (error) {
            g_error_free(error);
            return SelectionRead::failed(SelectionRead::Outcome::NoSelectedText, "text not readable");
        }
        parts.append(QString::fromUtf8(part.get()));
    }
    return {SelectionRead::Outcome::Text, parts.join(QLatin1Char('\n')), {}};
}

} // namespace

void connectAtspiOnAtspiThread()
{
    connectionStatus();
}

SelectionRead readFocusedSelectionOnAtspiThread(std::optional<qint64> processId)
{
    using Outcome = SelectionRead::Outcome;
    if (connectionStatus() != 0) {
        return SelectionRead::failed(Outcome::NoFocusedElement, "no accessibility bus");
    }
    // Handle the state and tree changes announced since the last lookup, then forget what is cached: states and
    // children are asked afresh.
    while (g_main_context_iteration(g_main_context_get_thread_default(), FALSE)) {
    }
    const AccessibleRef desktop(atspi_get_desktop(0));
    if (!desktop) {
        return SelectionRead::failed(Outcome::NoFocusedElement, "no accessibility bus");
    }
    atspi_accessible_clear_cache(desktop.get());
    bool applicationFound = false;
    const int applications = childCount(desktop.get());
    for (int index = 0; index < applications; ++index) {
        const AccessibleRef application = childAt(desktop.get(), index);
        if (!application) {
            continue;
        }
        if (processId && qint64(atspi_accessible_get_process_id(application.get(), nullptr)) != *processId) {
            continue;
        }
        applicationFound = true;
        if (const AccessibleRef focused = focusedIn(application.get())) {
            return selectedText(focused.get());
        }
    }
    if (processId && !applicationFound) {
        return SelectionRead::failed(Outcome::NoFocusedElement, "focused application not on the accessibility bus");
    }
    return SelectionRead::failed(Outcome::NoFocusedElement, "no focused element");
}
