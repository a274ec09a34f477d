/*
 * Keeps the rows of a record list plus one id set per mark, and turns changes to either into Qt
 * model signals. setRecords resets the whole model, while removeIds takes rows out one at a time.
 * A mark change emits dataChanged only for that mark's role, on the rows carrying that id. data
 * builds the previews on every read and looks marks up by the row's id, which is why marks survive
 * a reload. countChanged fires only when the number of rows actually differs.
 */
#include "ui/models/history/recordlistmodel.h"

#include "ui/models/history/textpreview.h"

RecordListModel::RecordListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

const Record *RecordListModel::find(const QString &id) const
{
    for (const Record &record : m_records) {
        if (record.id == id) {
            return &record;
        }
    }
    return nullptr;
}

void RecordListModel::setRecords(QList<Record> records)
{
    // The count is taken before the reset so countChanged fires only on a real change; for
    // example, 50 rows replaced by 50 rows stays silent.
    const int before = count();
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
    if (count() != before) {
        Q_EMIT countChanged();
    }
}

void RecordListModel::removeIds(const QSet<QString> &ids)
{
    const int before = count();
    // Walks backwards so that removing a row does not shift the rows still to be checked. Each
    // removal gets its own begin/end pair.
    for (int row = count() - 1; row >= 0; --row) {
        if (ids.contains(m_records.at(row).id)) {
            beginRemoveRows({}, row, row);
            m_records.removeAt(row);
            endRemoveRows();
        }
    }
    if (count() != before) {
        Q_EMIT countChanged();
    }
}

void RecordListModel::setMarked(Mark mark, const QString &id, bool on)
{
    QSet<QString> &ids = m_marks[markSlot(mark)];
    // Nothing happens when the id is already in the wanted state, so no redundant signal goes out.
    if (ids.contains(id) == on) {
        return;
    }
    if (on) {
        ids.insert(id);
    } else {
        ids.remove(id);
    }
    markChanged(mark, id);
}

void RecordListModel::clearMarks(Mark mark)
{
    // Empties the set first, so data() already reads false when the per-id signals go out.
    const QSet<QString> ids = std::exchange(m_marks[markSlot(mark)], {});
    for (const QString &id : ids) {
        markChanged(mark, id);
    }
}

void RecordListModel::replaceMarks(Mark mark, QSet<QString> ids)
{
    m_marks[markSlot(mark)] = std::move(ids);
    // index(0) on an empty list would be invalid, so the whole-range signal is skipped then.
    if (count() > 0) {
        Q_EMIT dataChanged(index(0), index(count() - 1), {roleOf(mark)});
    }
}

void RecordListModel::markChanged(Mark mark, const QString &id)
{
    // Scans every row rather than stopping at the first match.
    for (int row = 0; row < count(); ++row) {
        if (m_records.at(row).id == id) {
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed, {roleOf(mark)});
        }
    }
}

int RecordListModel::roleOf(Mark mark)
{
    switch (mark) {
    case Mark::Favorite:
        return FavoriteRole;
    case Mark::Toggling:
        return TogglingRole;
    case Mark::Selected:
        break;
    }
    return SelectedRole;
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const Record &record = m_records.at(index.row());
    switch (role) {
    case IdRole:
        return record.id;
    case SkillNameRole:
        return record.skillName.value_or(QString());
    case DateRole:
        return record.date;
    case InputPreviewRole:
        return previewText(record.inputText, inputPreviewLength);
    case OutputPreviewRole:
        return previewText(record.outputText, outputPreviewLength);
    case FavoriteRole:
        return isMarked(Mark::Favorite, record.id);
    case TogglingRole:
        return isMarked(Mark::Toggling, record.id);
    case SelectedRole:
        return isMarked(Mark::Selected, record.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    return {
        {IdRole, "recordId"},
        {SkillNameRole, "skillName"},
        {DateRole, "date"},
        {InputPreviewRole, "inputPreview"},
        {OutputPreviewRole, "outputPreview"},
        {FavoriteRole, "isFavorite"},
        {TogglingRole, "isToggling"},
        {SelectedRole, "isSelected"},
    };
}
