#pragma once

#include "ui/models/history/record.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

#include <array>

// The rows of a history or favourites list, in the order the backend gave them, with what each row shows: the
// skill's name, the date, the shortened input (60 characters) and output (80), and the per-row marks the history
// screen keeps (favourite, a favourite change running, selected). Marks are kept by id and outlive the rows, so a
// reload keeps the selection of records that are still there.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr int inputPreviewLength = 60;
    static constexpr int outputPreviewLength = 80;

    enum Role
    {
        IdRole = Qt::UserRole + 1,
        SkillNameRole,
        DateRole,
        InputPreviewRole,
        OutputPreviewRole,
        FavoriteRole,
        TogglingRole,
        SelectedRole,
    };

    enum class Mark
    {
        Favorite,
        Toggling,
        Selected,
    };

    explicit RecordListModel(QObject *parent = nullptr);

    int count() const { return static_cast<int>(m_records.size()); }
    const QList<Record> &records() const { return m_records; }
    // The row with `id`; null when there is none.
    const Record *find(const QString &id) const;

    void setRecords(QList<Record> records);
    // Removes every row whose id is in `ids`.
    void removeIds(const QSet<QString> &ids);

    bool isMarked(Mark mark, const QString &id) const { return m_marks[markSlot(mark)].contains(id); }
    const QSet<QString> &marked(Mark mark) const { return m_marks[markSlot(mark)]; }
    void setMarked(Mark mark, const QString &id, bool on);
    void clearMarks(Mark mark);
    void replaceMarks(Mark mark, QSet<QString> ids);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    static int markSlot(Mark mark) { return static_cast<int>(mark); }
    static int roleOf(Mark mark);
    void markChanged(Mark mark, const QString &id);

    QList<Record> m_records;
    std::array<QSet<QString>, 3> m_marks;
};
