// Out-of-line destructors of the seams that have no other source file.
#include "platform/accessibility.h"
#include "platform/accessibilityswitch.h"
#include "platform/alerts.h"
#include "platform/application.h"
#include "platform/audiorecorder.h"
#include "platform/customkeybindings.h"
#include "platform/desktopnotifications.h"
#include "platform/globalshortcuts.h"
#include "platform/keyboardevents.h"
#include "platform/launchatlogin.h"
#include "platform/overlaypanel.h"
#include "platform/pasteboard.h"
#include "platform/recordpermission.h"
#include "platform/statusitem.h"
#include "platform/updater.h"
#include "platform/workspace.h"

// With common C++ ABIs, a class's vtable and type information are emitted where its first
// non-inline virtual function is defined. Defining these destructors here therefore gives that
// data one home, rather than a copy in every file that includes a header.
Accessibility::~Accessibility() = default;
AccessibilitySwitch::~AccessibilitySwitch() = default;
Alerts::~Alerts() = default;
Application::~Application() = default;
ApplicationWindow::~ApplicationWindow() = default;
AudioRecorder::~AudioRecorder() = default;
// The description arrives by value and is moved into the member, so a temporary argument is not
// copied a second time.
AudioRecorderError::AudioRecorderError(QString description)
    : m_description(std::move(description))
{}
AudioRecorderDelegate::~AudioRecorderDelegate() = default;
AudioRecorders::~AudioRecorders() = default;
CustomKeyBindings::~CustomKeyBindings() = default;
DesktopNotifications::~DesktopNotifications() = default;
GlobalShortcuts::~GlobalShortcuts() = default;
KeyboardEvents::~KeyboardEvents() = default;
LaunchAtLogin::~LaunchAtLogin() = default;
OverlayPanel::~OverlayPanel() = default;
Pasteboard::~Pasteboard() = default;
RecordPermission::~RecordPermission() = default;
StatusItem::~StatusItem() = default;
Updater::~Updater() = default;
Workspace::~Workspace() = default;
