/*
 * Passes the views' request to open the settings window straight to the shell it holds by
 * reference.
 */
#include "ui/models/shellviewmodel.h"

#include "app/shellactions.h"

ShellViewModel::ShellViewModel(ShellActions &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
{}

ShellViewModel::~ShellViewModel() = default;

void ShellViewModel::showSettingsWindow()
{
    m_shell.showSettingsWindow();
}
