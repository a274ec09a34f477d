#pragma once

#include <QObject>
#include <QString>

class OverlayWindowController;

// What the overlay panel shows, as typed properties the panel's view binds to: the controller's status and message
// and the decoration each status takes (a spinner while processing, a symbol for a result).
class OverlayViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)

public:
    enum class Status
    {
        Idle,
        Processing,
        Success,
        Error,
    };
    Q_ENUM(Status)

    // Follows `controller` from now on; the controller must outlive this object.
    explicit OverlayViewModel(OverlayWindowController &controller, QObject *parent = nullptr);
    ~OverlayViewModel() override;

    Status status() const { return m_status; }
    const QString &message() const { return m_message; }
    bool showsSpinner() const { return m_status == Status::Processing; }
    // The system symbol of a result ("checkmark.circle.fill", "xmark.circle.fill"); empty otherwise.
    QString symbol() const;

Q_SIGNALS:
    void changed();

private:
    void update();

    OverlayWindowController &m_controller;
    Status m_status = Status::Idle;
    QString m_message;
};
