#pragma once

#include "platform/text/conversions.h"
#include "platform/ui/grid/memtable.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

namespace gridtest {

// An open table with the fields of a video's comments, kept in the order of their dates.
inline std::unique_ptr<platform::ui::grid::MemTable> commentTable()
{
    using platform::ui::grid::FieldType;
    auto table = std::make_unique<platform::ui::grid::MemTable>(
        std::vector<platform::ui::grid::FieldDef>{{QStringLiteral("Author"), FieldType::String, 50},
                                                  {QStringLiteral("Text"), FieldType::Memo, 0},
                                                  {QStringLiteral("AddDate"), FieldType::DateTime, 0}},
        QStringLiteral("AddDate"));
    table->open();
    return table;
}

inline QDateTime fromUnix(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

// A comment built as the comments request builds it: the author, the text, then the date from the `time`
// text, whose conversion may fail half-way through the record; then the post.
inline void postComment(platform::ui::grid::MemTable &table, const QString &author, const QString &text,
                        const QString &time)
{
    platform::ui::grid::NewRecord record = table.append();
    record.setString(QStringLiteral("Author"), author);
    record.setString(QStringLiteral("Text"), text);
    record.setDateTime(QStringLiteral("AddDate"), fromUnix(platform::text::strToInt(time)));
    record.post();
}

} // namespace gridtest
