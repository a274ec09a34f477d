/*
 * Hands each view a checker that shares the one set of permission sources, parented to the view so
 * Qt deletes it with the view.
 */
#include "app/permissioncheckers.h"

#include "app/permissionstatuschecker.h"

PermissionCheckers::PermissionCheckers(PermissionSources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{}

PermissionStatusChecker *PermissionCheckers::create(QObject *view)
{
    return new PermissionStatusChecker(m_sources, view);
}
