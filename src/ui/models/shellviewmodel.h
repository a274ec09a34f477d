#pragma once

#include <QObject>

class ShellActions;

// What views may ask of the application shell: opening the settings window, raised and focused.
class ShellViewModel : public QObject
{
    Q_OBJECT

public:
    // The shell must outlive this object.
    explicit ShellViewModel(ShellActions &shell, QObject *parent = nullptr);
    ~ShellViewModel() override;

    Q_INVOKABLE void showSettingsWindow();

private:
    ShellActions &m_shell;
};
