#pragma once

#include "ui/models/auth/signinflowmodel.h"

#include <QObject>

// Makes the sign-in flow of each screen that shows one: the screen owns it, and its state ends with the screen.
class SignInFlows : public QObject
{
    Q_OBJECT

public:
    explicit SignInFlows(SignInServices services, QObject *parent = nullptr);

    // A new flow for onboarding's welcome page that belongs to `view` and is destroyed with it.
    Q_INVOKABLE SignInFlowModel *forOnboarding(QObject *view);
    // A new flow for the account tab's signed-out screens, owned by `view`.
    Q_INVOKABLE SignInFlowModel *forAccountTab(QObject *view);

private:
    SignInFlowModel *create(SignInSurface surface, QObject *view);

    SignInServices m_services;
};
