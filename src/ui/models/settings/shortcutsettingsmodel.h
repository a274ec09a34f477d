#pragma once

#include "platform/globalshortcuts.h"
#include "ui/models/settings/shortcutbindingmodel.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The Shortcuts tab: the two shortcuts' combinations and their recorder. A click on a shortcut's field starts
// recording; the next key pressed with Ctrl or Alt (Shift may be added) becomes the shortcut, registered at once.
// Escape cancels. A key without such a modifier is refused (it would stop that key from typing anywhere), and so is
// a combination the desktop or another program holds: the message says which, and the old combination stays. Where the
// desktop lets no program register shortcuts, `binding` says how to bind the combinations in the desktop itself.
class ShortcutSettingsModel : public QObject
{
    Q_OBJECT
    // In card order: the improve shortcut, then voice input.
    Q_PROPERTY(QStringList names READ names CONSTANT)
    Q_PROPERTY(QStringList combinationTexts READ combinationTexts NOTIFY changed)
    Q_PROPERTY(QStringList descriptions READ descriptions NOTIFY changed)
    Q_PROPERTY(QString recordingName READ recordingName NOTIFY changed)
    Q_PROPERTY(QString messageName READ messageName NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(ShortcutBindingModel *binding READ binding CONSTANT)

public:
    // Qt's keyboard modifier bits, as key events carry them.
    static constexpr int shiftModifier = 0x02000000;
    static constexpr int controlModifier = 0x04000000;
    static constexpr int altModifier = 0x08000000;
    static constexpr int metaModifier = 0x10000000;
    // Qt's key numbers of the keys the recorder treats apart.
    static constexpr int escapeKey = 0x01000000;

    explicit ShortcutSettingsModel(GlobalShortcuts &shortcuts, ShortcutBindingModel::Setup bindingSetup = {},
                                   QObject *parent = nullptr);

    QStringList names() const;
    // "Ctrl+Shift+I", or "Not set" when the user removed it.
    QStringList combinationTexts() const;
    // What the shortcut does, and what else on the desktop its default combination is known to do.
    QStringList descriptions() const;
    const QString &recordingName() const { return m_recordingName; }
    const QString &messageName() const { return m_messageName; }
    const QString &message() const { return m_message; }
    ShortcutBindingModel *binding() { return &m_binding; }

    Q_INVOKABLE void startRecording(const QString &name);
    Q_INVOKABLE void cancelRecording();
    // A key press while recording: `nativeKey` is the desktop's key code, `key` and `modifiers` are Qt's. True when
    // the press was taken (also a refused one); a modifier alone is not taken, recording waits for the key.
    Q_INVOKABLE bool recordKey(quint32 nativeKey, int key, int modifiers);

    // The macOS modifier flags the program stores for Qt's `modifiers`: Ctrl is Command (what the defaults use),
    // Shift and Alt (Option) as they are. None when Super (Meta) is held, which shortcuts here cannot use.
    static std::optional<quint64> storedModifiers(int modifiers);

Q_SIGNALS:
    void changed();

private:
    QString combinationText(const QString &name) const;
    QString refusal(const QString &name, KeyCombination combination, ShortcutRegistration::Outcome outcome);
    void finish(const QString &name, QString message);

    GlobalShortcuts &m_shortcuts;
    ShortcutBindingModel m_binding;
    QString m_recordingName;
    QString m_messageName;
    QString m_message;
};
