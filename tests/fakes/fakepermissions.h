#pragma once

#include "platform/accessibilityswitch.h"
#include "platform/recordpermission.h"

class Scheduler;

// The desktop's accessibility service. It answers after `answerDelay` seconds of `scheduler`'s clock.
class FakeAccessibilitySwitch : public AccessibilitySwitch
{
public:
    explicit FakeAccessibilitySwitch(Scheduler &scheduler)
        : m_scheduler(scheduler)
    {}

    QCoro::Task<AccessibilitySwitchState> state() override;
    QCoro::Task<bool> enable() override;

    AccessibilitySwitchState current{true, false};
    double answerDelay = 0;
    // Whether enable() can turn the switch on (the service may refuse or be gone).
    bool enableWorks = true;
    int stateRequests = 0;

private:
    Scheduler &m_scheduler;
};

class FakeRecordPermission : public RecordPermission
{
public:
    bool isGranted() override { return granted; }

    bool granted = false;
};
