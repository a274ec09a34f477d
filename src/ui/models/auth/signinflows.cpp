#include "ui/models/auth/signinflows.h"

SignInFlows::SignInFlows(SignInServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

SignInFlowModel *SignInFlows::forOnboarding(QObject *view)
{
    return create(SignInSurface::Onboarding, view);
}

SignInFlowModel *SignInFlows::forAccountTab(QObject *view)
{
    return create(SignInSurface::AccountTab, view);
}

SignInFlowModel *SignInFlows::create(SignInSurface surface, QObject *view)
{
    // Parented to the view: QML leaves an object with a parent to its parent.
    return new SignInFlowModel(surface, m_services, view);
}
