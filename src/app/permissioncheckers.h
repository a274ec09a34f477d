#pragma once

#include "app/permissionsources.h"
#include "app/permissionstatuschecker.h"

#include <QObject>

// Makes the permission checker of each view that shows permissions: the view owns it, and its polling ends when
// the view goes away.
class PermissionCheckers : public QObject
{
    Q_OBJECT

public:
    explicit PermissionCheckers(PermissionSources sources, QObject *parent = nullptr);

    // A new checker that belongs to `view` and is destroyed with it.
    Q_INVOKABLE PermissionStatusChecker *create(QObject *view);

private:
    PermissionSources m_sources;
};
